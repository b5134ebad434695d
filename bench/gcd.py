# Benchmark 10: gcd of 300,000 LCG pairs by Euclid's algorithm (mirror of gcd.vlm)
x = 777
soucet = 0
for k in range(1, 300001):
    x = (x * 16807) % 2147483647
    a = x % 1000000 + 1
    x = (x * 16807) % 2147483647
    b = x % 1000000 + 1
    while b != 0:
        zbytek = a % b
        a = b
        b = zbytek
    soucet = soucet + a
print(soucet)
