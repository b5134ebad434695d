# Benchmark 9: reverse a text character by character and test it, 50,000 times (mirror of
# palindrome.vlm)
pocet = 0
for k in range(1, 50001):
    if k % 3 == 0:
        t = "kobylamamalybok"
    else:
        t = "kobylamamalyvuz"
    r = ""
    for i in range(1, len(t) + 1):
        r = t[i - 1] + r
    if r == t:
        pocet = pocet + 1
print(pocet)
