#!/usr/bin/python3
"""Checks the tables of tests/ground/exact_elementary_test.cpp in mpmath, apart from MPFR that
the functions and the search use: every expected value is the 80-bit rounding (to nearest, ties
to even, subnormals included) of the exact result, and every hard case lies within 2^-12 of an
ulp of a midpoint between two 80-bit values, which is what makes it hard.

    check_hard_cases.py exact_elementary_test.cpp
"""
import re
import sys

import mpmath

mpmath.mp.prec = 400
HEX = r"(-?0x[0-9a-f]+(?:\.[0-9a-f]*)?p[-+]?\d+)L"
# The tables: name -> (function, number of arguments, whether its cases must be hard).
TABLES = {
    "kLogHardCases": (mpmath.log, 1, True),
    "kExpHardCases": (mpmath.exp, 1, True),
    "kPowHardCases": (mpmath.power, 2, True),
    "kSubnormalExpCases": (mpmath.exp, 1, False),
    "kSubnormalPowCases": (mpmath.power, 2, False),
}
SMALLEST_EXPONENT = -16445  # the last place of a subnormal
HARD = mpmath.mpf(2) ** -12


def parse_hex(text):
    """The exact value of a C hex floating literal."""
    match = re.fullmatch(r"(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([-+]?\d+)", text)
    sign, whole, fraction, exponent = match.groups()
    fraction = fraction or ""
    value = mpmath.mpf(int(whole + fraction, 16)) * mpmath.mpf(2) ** (
        int(exponent) - 4 * len(fraction))
    return -value if sign else value


def round_binary80(exact):
    """The nearest 80-bit value (ties to even) and the distance from the nearest midpoint, in
    units of the last place."""
    if exact == 0:
        return exact, mpmath.mpf("0.5")
    _, exponent = mpmath.frexp(abs(exact))  # |exact| = m 2^exponent, m in [0.5, 1)
    quantum = max(int(exponent) - 64, SMALLEST_EXPONENT)
    scaled = abs(exact) * mpmath.mpf(2) ** -quantum
    whole = int(mpmath.floor(scaled))
    rest = scaled - whole
    if rest > 0.5 or (rest == 0.5 and whole % 2 == 1):
        whole += 1
    value = mpmath.mpf(whole) * mpmath.mpf(2) ** quantum
    return (value if exact > 0 else -value), abs(rest - mpmath.mpf("0.5"))


def rows(source, name):
    body = re.search(name + r"\[\] = \{(.*?)\n\};", source, re.S)
    if body is None:
        sys.exit(f"no table {name}")
    return re.findall(r"\{([^{}]*)\}", body.group(1))


def main():
    source = open(sys.argv[1], encoding="utf-8").read()
    failures = 0
    checked = 0
    for name, (function, arity, hard) in TABLES.items():
        for row in rows(source, name):
            values = re.findall(HEX, row)
            if len(values) < arity + 1:
                continue
            arguments = [parse_hex(v) for v in values[:arity]]
            expected = parse_hex(values[arity])
            rounded, distance = round_binary80(function(*arguments))
            checked += 1
            if rounded != expected:
                failures += 1
                print(f"{name}: {values[:arity]} rounds to {mpmath.nstr(rounded, 25)}, "
                      f"the table says {values[arity]}")
            elif hard and not distance < HARD:
                failures += 1
                print(f"{name}: {values[:arity]} is {mpmath.nstr(distance, 3)} ulp from a "
                      f"midpoint, not a hard case")
    print(f"{checked} cases checked, {failures} wrong")
    if checked == 0 or failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
