# Benchmark 8: binary search 200,000 times in 1000 multiples of 3 (mirror of binary_search.vlm)
n = 1000
a = [0] * (n + 1)
for i in range(1, n + 1):
    a[i] = 3 * i
nalezeno = 0
soucet = 0
for q in range(1, 200001):
    hledane = q % 3100
    dolni = 1
    horni = n
    pozice = 0
    while dolni <= horni and pozice == 0:
        stred = (dolni + horni) // 2
        if a[stred] == hledane:
            pozice = stred
        elif a[stred] < hledane:
            dolni = stred + 1
        else:
            horni = stred - 1
    if pozice > 0:
        nalezeno = nalezeno + 1
        soucet = soucet + pozice
print(str(nalezeno) + " " + str(soucet))
