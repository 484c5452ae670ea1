#!/usr/bin/env python3
"""Writes tests/model/log_values.h: arguments over the whole positive double range and their
natural logarithms to about 106 bits, as pairs of doubles (high, low: the nearest double to
the exact value, then the nearest double to what is left), from 60-digit decimal arithmetic
-- not from any C library.

Made once with  python3 tests/tools/log_values.py > tests/model/log_values.h
The C++ test that reads the header needs no Python.
"""
import math
import random
import struct
from decimal import Decimal, getcontext

getcontext().prec = 60


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def arguments():
    r = random.Random(29)
    xs = [from_bits(r.getrandbits(63) & 0x7fefffffffffffff | 1) for _ in range(600)]  # any finite > 0
    xs += [r.uniform(0.5, 2.0) for _ in range(200)]
    xs += [1.0 + k * 2.0 ** -52 for k in range(1, 40)] + [1.0 - k * 2.0 ** -53 for k in range(1, 40)]
    xs += [1.0 + 2.0 ** -j for j in range(1, 53)] + [1.0 - 2.0 ** -j for j in range(2, 54)]
    xs += [2.0 ** e for e in range(-1074, 1024, 7)] + [10.0 ** e for e in range(-307, 309, 5)]
    for t in (math.sqrt(0.5), math.sqrt(2.0)):  # where the reduction switches
        x = t
        for _ in range(8):
            xs.append(x)
            x = math.nextafter(x, 0.0)
        x = math.nextafter(t, 10.0)
        for _ in range(8):
            xs.append(x)
            x = math.nextafter(x, 10.0)
    xs += [5e-324, 1e-320, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308]
    return xs


def main():
    print('// Arguments over the positive double range and their natural logarithms to about 106 bits,')
    print('// each as the nearest double (high) and the nearest double to the rest (low).')
    print('// Written by tests/tools/log_values.py from 60-digit decimal arithmetic; do not edit.')
    print('#ifndef RINGMECH_TESTS_MODEL_LOG_VALUES_H')
    print('#define RINGMECH_TESTS_MODEL_LOG_VALUES_H')
    print()
    print('struct LogValue {')
    print('    double x, high, low;')
    print('};')
    print()
    print('const LogValue LOG_VALUES[] = {')
    for x in arguments():
        exact = Decimal(x).ln()
        high = float(exact)
        low = float(exact - Decimal(high))
        print('    {%s, %s, %s},' % (x.hex(), high.hex(), low.hex()))
    print('};')
    print()
    print('#endif')


main()
