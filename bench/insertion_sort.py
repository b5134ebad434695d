# Benchmark 7: insertion sort of 3000 LCG integers (mirror of insertion_sort.vlm)
# LCG: x := (x * 16807) mod 2147483647, seed 4321; values are x mod 100000; a[0] = -1 is
# the sentinel.
n = 3000
a = [0] * (n + 1)
x = 4321
for i in range(1, n + 1):
    x = (x * 16807) % 2147483647
    a[i] = x % 100000
a[0] = -1
for i in range(2, n + 1):
    klic = a[i]
    j = i - 1
    while a[j] > klic:
        a[j + 1] = a[j]
        j = j - 1
    a[j + 1] = klic
s = 0
for i in range(1, n + 1):
    s = s + i * a[i]
print(str(a[1]) + " " + str(a[n]) + " " + str(s))
