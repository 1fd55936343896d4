"""Money is held in fen (integers); the API speaks yuan where the app reads a decimal.

The app turns a decimal yuan value into fen by multiplying by 100 and rounding to the nearest
fen. Every decimal this service sends prints with a fraction, never as a whole number, because
the app's decimal reader refuses JSON integers.
"""


def yuan(fen):
    """The decimal yuan value of `fen` (19.9 for 1990)."""
    return int(fen) / 100.0


def yuan_text(fen):
    """The same value as text (the log-in answer and the VIP payment carry amounts as text)."""
    return repr(yuan(fen))


def whole_yuan(fen):
    """Integer yuan, for the recharge offers that the app reads as integers."""
    return int(fen) // 100
