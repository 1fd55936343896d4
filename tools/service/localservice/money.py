"""Money is held in fen (integers); the API speaks yuan where the app reads a decimal.

The app turns a decimal yuan value into fen by multiplying by 100 in double precision and
truncating toward zero, so the plain quotient loses a fen for values such as 19.90 (19.9 * 100
is 1989.9999...). Every decimal this service sends is therefore the nearest double whose
product truncates to the exact fen; it prints with a fraction, never as a whole number, because
the app's decimal reader refuses JSON integers.
"""

import math


def yuan(fen):
    """The decimal yuan value that the app reads back as exactly `fen`."""
    fen = int(fen)
    value = fen / 100.0
    step = math.inf if fen >= 0 else -math.inf
    for _ in range(8):
        if math.trunc(value * 100) == fen:
            break
        value = math.nextafter(value, step)
    return float(value)


def yuan_text(fen):
    """The same value as text (the log-in answer and the VIP payment carry amounts as text)."""
    return repr(yuan(fen))


def whole_yuan(fen):
    """Integer yuan, for the recharge offers that the app reads as integers."""
    return int(fen) // 100
