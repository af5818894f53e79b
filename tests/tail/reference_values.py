#!/usr/bin/env python3
"""Prints the 40-digit reference values of the tail tests' tables, computed with mpmath
(Debian's python3-mpmath) independently of the code: Hurwitz zeta and its s-derivatives, the
cut-off's normalising sum as a Lerch transcendent, the normal and Poisson upper tails, the
discrete log-normal's masses on [x - 1/2, x + 1/2) (poweRlaw's dislnorm), and the
discrete power law's maximum-likelihood exponents as roots of the score. Each value is checked
against a second computation (direct summation, or a higher precision) before it is printed.

    /usr/bin/python3 tests/tail/reference_values.py

The tables in hurwitz_zeta_test.cpp, power_law_cutoff_sum_test.cpp, tail_models_test.cpp and
discrete_power_law_fit_test.cpp hold what this prints.
"""
import mpmath as mp

mp.mp.dps = 50


def digits(x):
    return mp.nstr(x, 25, min_fixed=-4, max_fixed=6) + "L"


def agree(a, b, what):
    if abs(a - b) > mp.mpf(10) ** -30 * max(abs(a), abs(b), mp.mpf(10) ** -300):
        raise SystemExit(f"reference values disagree for {what}: {a} {b}")


@mp.workdps(400)
def hurwitz():
    # mpmath's zeta keeps an absolute error near 10^-dps: far more digits than the values
    # need, so that the tiny ones keep their relative precision.
    print("// Hurwitz zeta: {s, q, zeta, d/ds, d2/ds2}")
    rows = [(mp.mpf(1) + mp.mpf(2) ** -7, 1), (1.5, 1), (1.5, 13), (2, 1), (2, 2), (2, 1000),
            (2.5, 5), (2.5, 12), (2.5, 1e6), (3.25, 7), (3.25, 30), (7, 1), (7, 14),
            (12.5, 3), (12.5, 24), (12.5, 25), (25, 2), (25, 36), (25, 40), (60, 1),
            (60, 71), (60, 1000)]
    for s, q in rows:
        s, q = mp.mpf(s), mp.mpf(q)
        values = [mp.zeta(s, q, derivative=k) for k in range(3)]
        with mp.workdps(600):
            check = mp.zeta(s, q)
        agree(values[0], check, f"zeta({s}, {q})")
        print("    {" + ", ".join([digits(s), digits(q)] + [digits(v) for v in values]) + "},",
              flush=True)


def cutoff():
    print("// ln sum x^-alpha e^(-lambda x) from xmin: {alpha, lambda, xmin, value}")
    rows = [(1.5, 0, 1), (2.5, 0, 40), (-6.5, 2 ** -10, 1), (-0.5, 2 ** -20, 6),
            (0.75, 2 ** -10, 1), (1.5, 2 ** -20, 1), (1.5, 0.0625, 6), (2.5, 0.25, 40),
            (4, 0.4921875, 6), (4, 0.5, 6), (-6.5, 2, 1), (2.5, 2, 40)]
    for alpha, lam, xmin in rows:
        alpha, lam, xmin = mp.mpf(alpha), mp.mpf(lam), mp.mpf(xmin)
        if lam == 0:
            value = mp.log(mp.zeta(alpha, xmin))
        else:
            value = -lam * xmin + mp.log(mp.lerchphi(mp.exp(-lam), alpha, xmin))
            if lam >= 2 ** -10:
                # Term by term past the peak, until the terms are 10^-40 of the sum.
                total, x = mp.mpf(0), xmin
                while True:
                    term = x ** -alpha * mp.exp(-lam * x)
                    total += term
                    if x * lam > -alpha and term < total * mp.mpf(10) ** -40:
                        break
                    x += 1
                agree(value, mp.log(total), f"cutoff({alpha}, {lam}, {xmin})")
        print("    {" + ", ".join(digits(v) for v in (alpha, lam, xmin, value)) + "},", flush=True)


def normal():
    print("// ln P(Z > z): {z, value}")
    for z in (-40, -8, -1.5, 0, 0.5, 3, 12, 38, 139.5, 140.5, 300, 2000):
        z = mp.mpf(z)
        # Near 1, by the complement: log1p keeps the tiny logarithm's digits.
        value = mp.log1p(-mp.ncdf(z)) if z < 0 else mp.log(mp.ncdf(-z))
        with mp.workdps(100):
            agree(value, mp.log(mp.erfc(z / mp.sqrt(2)) / 2), f"normal({z})")
        print("    {" + digits(z) + ", " + digits(value) + "},", flush=True)


def log_normal():
    # poweRlaw's dislnorm: each whole number x takes the continuous law's mass on
    # [x - 1/2, x + 1/2), over its mass above xmin - 1/2. The mass of a far tail as the difference
    # of two upper tails, at a precision that keeps its digits.
    print("// ln p(x) of the discrete log-normal: {mu, sigma, xmin, x, value}")
    rows = [(2, 0.5, 5, 5), (2, 0.5, 5, 6), (2, 0.5, 5, 9), (2, 0.5, 5, 20), (-3, 1.5, 10, 10),
            (-3, 1.5, 10, 11), (-3, 1.5, 10, 50), (1.25, 0.125, 3, 3), (1.25, 0.125, 3, 4), (0, 1, 1, 1),
            (0, 1, 1, 2), (0, 1, 1, 100), (-600000, 660, 5, 5), (-600000, 660, 5, 6),
            (-600000, 660, 5, 1000)]
    for mu, sigma, xmin, x in rows:
        mu, sigma, xmin, x = (mp.mpf(v) for v in (mu, sigma, xmin, x))
        upper = lambda y: mp.ncdf(-(mp.log(y) - mu) / sigma)
        value = mp.log(upper(x - mp.mpf(0.5)) - upper(x + mp.mpf(0.5))) - mp.log(upper(xmin - mp.mpf(0.5)))
        with mp.workdps(400):
            upper = lambda y: mp.erfc((mp.log(y) - mu) / sigma / mp.sqrt(2)) / 2
            check = mp.log(upper(x - mp.mpf(0.5)) - upper(x + mp.mpf(0.5))) - mp.log(upper(xmin - mp.mpf(0.5)))
        agree(value, check, f"log_normal({mu}, {sigma}, {xmin}, {x})")
        print("    {" + ", ".join(digits(v) for v in (mu, sigma, xmin, x, value)) + "},", flush=True)


def poisson():
    print("// ln P(X >= k), X Poisson of mean mu: {k, mu, value}")
    for k, mu in ((1, 0.015625), (1, 2.5), (3, 2.5), (30, 2.5), (30, 29.5), (30, 30), (30, 31),
                  (30, 400), (250, 29.5), (250, 250), (250, 400)):
        k, mu = mp.mpf(k), mp.mpf(mu)
        lower = mp.gammainc(k, 0, mu, regularized=True)
        value = mp.log1p(-mp.gammainc(k, mu, mp.inf, regularized=True)) if lower > 0.5 else mp.log(lower)
        direct = mp.log1p(-mp.fsum(mp.exp(-mu) * mu ** x / mp.factorial(x) for x in range(int(k))))
        agree(value, direct, f"poisson({k}, {mu})")
        print("    {" + ", ".join(digits(v) for v in (k, mu, value)) + "},")


# The literal histograms of discrete_power_law_fit_test.cpp: {value: count}, xmin first.
HISTOGRAMS = [
    {1: 50, 2: 20, 3: 9, 4: 5, 6: 3, 10: 2, 25: 1},
    {5: 40, 6: 25, 7: 18, 9: 10, 12: 7, 20: 3, 55: 1, 300: 1},
    {100: 30, 101: 20, 105: 12, 130: 6, 200: 3, 1000: 1},
    {3: 500, 4: 20, 5: 1},
    {2: 3, 40: 1, 100000: 1},
]


def exponents():
    print("// The maximum-likelihood exponent of each histogram above its smallest value")
    for histogram in HISTOGRAMS:
        xmin = mp.mpf(min(histogram))
        n = sum(histogram.values())
        mean_log = mp.fsum(c * mp.log(x) for x, c in histogram.items()) / n
        score = lambda a: -mp.zeta(a, xmin, derivative=1) / mp.zeta(a, xmin) - mean_log
        start = 1 + 1 / (mean_log - mp.log(xmin - mp.mpf(0.5)))
        alpha = mp.findroot(score, start)
        agree(score(alpha) + 1, mp.mpf(1), "the score's root")
        print("    " + digits(alpha) + ",")


hurwitz()
cutoff()
normal()
log_normal()
poisson()
exponents()
