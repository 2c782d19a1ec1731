#!/usr/bin/env python3
"""Writes the seed sessions of the fuzz target into tests/fuzz/corpus/.

FuzzedDataProvider takes strings from the front of the input and integers
from the back, one byte per choice of fewer than 256 values; the encoder
below keeps both ends in the order the driver consumes them."""
import os

PARAMS = ["A", "B", "P", "SUBSTRATE", "a", "b", "p", "substrate", "TYPE", "ER", "UR", "TAND",
          "MET1", "MET2", "MET3", "T1", "T2", "T3", "RGH", "er", "tand", "met1", "X_",
          "X_VALUE_", "", "XYZ"]
MEDIA = ["SUB1", "X1.SUB1", "WR90", "", "X1.X2.WR90", "sub1"]
MODELS = ["rectangular_waveguide", "rectangular_waveguide_termination", "rwg"]
VALUES = {"nan": 0, "inf": 1, "-inf": 2, "max": 3, "-max": 4, "denorm": 5, 0.0: 6, -1.0: 7,
          0.02286: 8, 0.01016: 9, 2.2: 10}


class Session:
    def __init__(self):
        self.front = bytearray()
        self.back = []
        self.sessions = 0

    def byte(self, v):
        self.back.append(v & 0xFF)

    def boolean(self, v):
        self.byte(1 if v else 0)

    def string(self, s):
        self.front += s.replace("\\", "\\\\").encode() + b"\\x"

    def call(self, n, session=0):
        self.byte(n)
        if n >= 2 and self.sessions > 1:
            self.byte(session)

    def text(self, t):
        if t in PARAMS:
            self.byte(0); self.byte(PARAMS.index(t))
        elif t in MEDIA:
            self.byte(1); self.byte(MEDIA.index(t))
        else:
            self.byte(3); self.string(t)

    def value(self, v):
        self.byte(VALUES[v])

    def known(self, position, count):
        self.boolean(True)
        if count > 1:
            self.byte(position)

    def open(self, model):
        self.call(0); self.boolean(True); self.byte(MODELS.index(model)); self.byte(1)
        self.sessions += 1

    def frequencies(self, count):
        self.call(1); self.byte(0); self.byte(count)
        for _ in range(count):
            self.boolean(True)

    def host(self, what, flag):
        self.call(1); self.byte(what); self.boolean(flag)

    def set_name(self, s, name):
        self.call(8, s); self.text(name); self.byte(0)

    def set_real(self, s, name, v):
        self.call(8, s); self.text(name); self.byte(10); self.value(v)

    def set_port_count(self, s, n):
        self.call(8, s); self.text("A"); self.byte(8); self.byte(0); self.byte(n)

    def road(self, s, name, medium, a, b):
        self.call(14, s); self.text(name); self.byte(MEDIA.index(medium))
        self.value(a); self.value(b)

    def message(self, s, code):
        self.call(12, s); self.byte(code + 1); self.value(0.0)
        self.boolean(False); self.boolean(False)

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


def medium(x, name="SUB1"):
    x.open("rwg")
    x.call(4, 0); x.set_name(0, name); x.set_real(0, "ER", 2.2); x.set_real(0, "tand", 0.01016)
    x.call(9, 0)


def waveguide():
    x = Session(); x.frequencies(3); medium(x)
    x.open("rectangular_waveguide")
    x.call(4, 1); x.set_name(1, "wg"); x.call(9, 1)
    x.call(5, 1); x.known(0, 1); x.set_real(1, "p", 0.01016)
    x.road(1, "W1", "SUB1", 0.02286, 0.01016)
    x.message(1, 1)
    x.call(11, 1); x.boolean(False); x.known(0, 1); x.text("substrate"); x.byte(1)
    x.call(10, 1); x.known(0, 1); x.byte(0)
    x.call(7, 1); x.known(0, 1); x.set_real(1, "A", 2.2); x.call(9, 1)
    x.call(10, 1); x.known(0, 1); x.byte(8)
    x.call(2, 1)
    return x


def termination():
    x = Session(); x.frequencies(4); medium(x, "X1.SUB1")
    x.open("rectangular_waveguide_termination")
    x.call(4, 1); x.set_name(1, "term"); x.call(9, 1)
    x.call(5, 1); x.known(0, 1); x.set_port_count(1, 1)
    x.road(1, "X1.T1", "SUB1", 0.02286, 0.01016)
    x.call(5, 1); x.known(0, 1)
    x.road(1, "T2", "WR90", 0.02286, 0.01016)
    x.message(1, 1)
    x.call(10, 1); x.known(0, 1); x.byte(3)
    x.call(10, 1); x.known(0, 1); x.byte(1)
    x.call(10, 1); x.boolean(False); x.byte(0); x.byte(0); x.byte(2)
    return x


def refusing_host():
    x = Session(); x.frequencies(2); medium(x)
    x.host(1, True); x.host(2, True)
    x.open("rectangular_waveguide")
    x.call(4, 1); x.set_name(1, "wg"); x.call(9, 1)
    x.call(5, 1); x.known(0, 1)
    x.road(1, "W1", "SUB1", 0.02286, 0.01016)
    x.host(1, False)
    x.call(5, 1); x.known(0, 1)
    x.road(1, "W2", "SUB1", "nan", "inf")
    x.message(1, 1)
    return x


def derived_model():
    x = Session(); x.frequencies(1); medium(x)
    x.call(5, 0); x.known(0, 1); x.set_name(0, "X1.U1"); x.set_real(0, "er", 0.01016)
    x.call(9, 0)
    x.message(0, 1)
    x.call(10, 0); x.boolean(False); x.byte(0); x.byte(0); x.byte(8)
    return x


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for make in (waveguide, termination, refusing_host, derived_model):
        with open(os.path.join(out, make.__name__), "wb") as f:
            f.write(make().data())
