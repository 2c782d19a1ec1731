#!/usr/bin/env python3
"""Writes the seeds of the two fuzz targets: host sessions into
tests/fuzz/corpus/, planar lines into tests/fuzz/planar_corpus/.

FuzzedDataProvider takes strings from the front of the input and integers
from the back, one byte per choice of fewer than 256 values; the encoders
below keep both ends in the order the drivers consume them. For the host
sessions the first byte chooses the host: even for one that breaks the
contract, odd for one that keeps it."""
import os

PARAMS = ["A", "B", "P", "SUBSTRATE", "a", "b", "p", "substrate", "TYPE", "ER", "UR", "TAND",
          "MET1", "MET2", "MET3", "T1", "T2", "T3", "RGH", "er", "tand", "met1", "X_",
          "X_VALUE_", "", "XYZ"]
MEDIA = ["SUB1", "X1.SUB1", "WR90", "", "X1.X2.WR90", "sub1"]
MODELS = ["rectangular_waveguide", "rectangular_waveguide_termination", "rwg"]
VALUES = {"nan": 0, "inf": 1, "-inf": 2, "max": 3, "-max": 4, "denorm": 5, 0.0: 6, -1.0: 7,
          0.02286: 8, 0.01016: 9, 2.2: 10}


class Session:
    """A contract-breaking session."""
    mode = 0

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
        return bytes([self.mode]) + bytes(self.front) + bytes(reversed(self.back))


class Kept(Session):
    """A contract-keeping session: the driver picks only what the contract
    allows, so a pick among known models or handles takes a byte only when
    there is more than one to pick from."""
    mode = 1

    def open(self, model):
        self.call(0); self.byte(1); self.byte(["rectangular_waveguide",
                                               "rectangular_waveguide_termination",
                                               "rwg"].index(model))
        self.sessions += 1

    def frequencies(self, count, huge=False):
        """count points, or with huge a sweep of 20000 whose first is a NaN."""
        self.call(1); self.byte(0); self.byte(count); self.byte(0 if huge else 1)
        if huge:
            self.boolean(False); self.boolean(True); self.byte(0); self.byte(0); self.value("nan")
            return
        for _ in range(count):
            self.boolean(True)

    def pick(self, position, count):
        if count > 1:
            self.byte(position)

    def medium(self, s, name, values):
        """values: a dict from field to a value of VALUES or "real" for the
        realistic one."""
        self.call(13, s); self.boolean(True); self.byte(MEDIA.index(name))
        for field in ["ER", "UR", "TAND", "MET1", "T1", "MET2", "T2", "RGH"]:
            if field not in values:
                self.boolean(False)
            elif values[field] == "real":
                self.boolean(True); self.boolean(True)
            else:
                self.boolean(True); self.boolean(False); self.value(values[field])

    def new_model(self, s):
        self.call(3, s)

    def commit(self, s, instance=None):
        self.call(8, s)
        if instance is not None:
            self.boolean(instance)

    def device(self, s, model, models, medium, geometry=None, ports=None):
        """geometry: a, b, p as "real" or a key of VALUES."""
        geometry = geometry or ["real", "real", "real"]
        self.call(14, s); self.pick(model, models)
        self.boolean(True); self.byte(MEDIA.index(medium))
        for g in geometry:
            if g == "real":
                self.boolean(True)
            else:
                self.boolean(False); self.value(g)
        if ports is None:
            self.boolean(False)
        else:
            self.boolean(True); self.boolean(False); self.byte(0); self.byte(ports)

    def consolidate(self, s):
        self.call(15, s)

    def isolate_and_open(self, s, handle, handles):
        self.call(6, s); self.pick(handle, handles)

    def set_real(self, s, name, v, both_open=None):
        self.call(7, s)
        if both_open is not None:
            self.boolean(both_open)
        self.text(name); self.byte(10); self.value(v)

    def change(self, s, what, handle=0, handles=1):
        self.call(9, s); self.byte(what)
        if what in (0, 1, 3, 4, 6, 9):
            self.pick(handle, handles)

    def read_instance(self, s, handle, handles, name):
        self.call(10, s); self.boolean(False); self.pick(handle, handles)
        self.text(name); self.byte(0)

    def topology(self, s, index, operation):
        self.call(12, s); self.byte(0); self.byte(index); self.byte(operation)
        if operation in (0, 13, 15, 16, 19):
            self.byte(0)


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


def kept_waveguide():
    x = Kept(); x.frequencies(3)
    x.open("rwg"); x.medium(0, "SUB1", {"ER": "real", "TAND": "real", "MET1": "real", "T1": "real"})
    x.open("rectangular_waveguide"); x.new_model(1); x.commit(1)
    x.device(1, 0, 1, "SUB1")
    x.device(1, 0, 1, "SUB1")
    x.consolidate(1)
    x.change(1, 3, 0, 2); x.change(1, 6, 1, 2); x.change(1, 9, 0, 2)
    x.isolate_and_open(1, 1, 2); x.set_real(1, "A", 0.02286, both_open=True)
    x.commit(1, instance=True)
    x.read_instance(1, 1, 2, "A")
    x.topology(1, 0, 19); x.topology(1, 1, 13)
    x.change(1, 1, 0, 2)
    return x


def kept_termination():
    x = Kept(); x.frequencies(4)
    x.open("rwg"); x.medium(0, "WR90", {"ER": "real", "MET1": "real", "T1": "real"})
    x.open("rectangular_waveguide_termination"); x.new_model(1); x.commit(1)
    x.device(1, 0, 1, "WR90", ports=1)
    x.consolidate(1)
    x.change(1, 1)
    x.change(1, 2)
    return x


def kept_hostile_values():
    x = Kept(); x.frequencies(0, huge=True)
    x.open("rwg"); x.medium(0, "SUB1", {"ER": "nan", "MET1": "-inf", "T1": "real"})
    x.medium(0, "WR90", {"ER": 0.0, "TAND": "max"})
    x.host(1, True)
    x.open("rectangular_waveguide"); x.new_model(1); x.commit(1)
    x.device(1, 0, 1, "SUB1", geometry=["nan", "inf", -1.0])
    x.device(1, 0, 1, "WR90", geometry=["denorm", "real", "-max"])
    x.host(1, False)
    x.device(1, 0, 1, "WR90")
    return x


def kept_derived_medium():
    x = Kept(); x.frequencies(1)
    x.open("rwg"); x.medium(0, "SUB1", {"ER": "real"})
    x.call(4, 0); x.set_real(0, "ER", 2.2, both_open=True); x.commit(0, instance=True)
    x.consolidate(0)
    x.read_instance(0, 0, 1, "ER")
    return x


class Planar(Session):
    """A planar medium and the calls made on it (planar_fuzz.cpp)."""
    PROFILES = ["ms_alumina", "ms_fr4", "stripline", "offset_stripline", "suspended", "slot",
                "cpw", "gcpw", "coupled_ms", "waveguide"]
    FREQUENCIES = [1e9, 10e9, 2.4e9, 40e9, 1e6, 100.0, 0.0, 77e9]

    def __init__(self, profile):
        super().__init__()
        self.byte(self.PROFILES.index(profile))
        for _ in range(18):
            self.keep()
        self.byte(1)              # its own medium type
        self.byte(1); self.byte(1)  # two full tables

    def keep(self):
        """around(): the realistic value."""
        self.byte(0)

    def frequency(self, f):
        self.boolean(True); self.byte(self.FREQUENCIES.index(f))

    def entry(self, which, f, job, request, restoring_switch=True):
        """which: 0 evaluateAtFrequency, 1 ...Restoring, 2 prepareAndEvaluateStatic,
        3 evaluateStatic; job 0 or 2; request 1, 4, 0, 10, 11 or 2."""
        self.byte(0); self.byte(which); self.frequency(f)
        self.byte(1); self.byte([0, 0, 0, 2, 2, 1, -1].index(job))
        for _ in range(4):
            self.byte(0)  # the spare argument
        self.boolean(True); self.byte([1, 4, 0, 10, 11, 2].index(request))

    def line(self, switch_one=True):
        self.keep(); self.keep(); self.boolean(switch_one)
        if not switch_one:
            self.keep()
        self.byte(1)  # the whole vector

    def coupled(self, lines, nbasiss, nsum, relerror, f, slots=False):
        self.boolean(True); self.byte([1, 2, 3, 2, 1, 12, 13, 20, 21, 0, -1, 2.5].index(lines))
        self.keep(); self.keep()
        for i in range(1, lines + 1):
            self.byte(1)
            if i < lines:
                self.byte(1)
        self.boolean(True); self.boolean(True)  # default walls
        self.boolean(True); self.byte([1, 3, 5, 7, 0, 2].index(nbasiss))
        self.boolean(True); self.byte([100, 300, 700, 1000, 2000, 2500, 99].index(nsum))
        self.boolean(True); self.byte([1e-7, 1e-8, 1e-12, 1e-14, 1e-4, 5e-15].index(relerror))
        self.boolean(True)  # step 0.01
        self.frequency(f)
        self.boolean(True); self.boolean(slots)  # symmetry value 0 or 1
        self.byte(1)  # the whole vector

    def solve_coupled(self, lines, nbasiss, nsum, relerror, f):
        self.byte(6); self.byte(1); self.boolean(True); self.byte(1)  # own kind, flag 0
        self.coupled(lines, nbasiss, nsum, relerror, f)

    def builder(self, lines, f):
        self.byte(8); self.byte(1); self.boolean(True); self.byte(1)
        self.byte(lines - 1); self.byte(9)  # the typical count
        self.frequency(f)
        for _ in range(4):
            self.keep()
        self.boolean(True)  # default walls
        self.byte(1)

    def conductor(self):
        self.byte(9); self.boolean(True)

    def microstrip_synthesis(self, f, z0):
        self.byte(4); self.frequency(f)
        for _ in range(9):
            self.keep()
        self.boolean(True); self.byte([50.0, 25.0, 100.0, 150.0, 10.0].index(z0))
        self.boolean(True)

    def stripline_synthesis(self, f, z0):
        self.microstrip_synthesis(f, z0)
        self.back[-1] = 0

    def taper(self, f, kind, n, i):
        self.byte(5); self.frequency(f); self.byte(1); self.byte([1, 2, 3, 4, 0, 5].index(kind))
        self.byte(n - 1); self.byte(9)  # the typical count
        self.boolean(False); self.byte(i - 1)
        for _ in range(9 + 5):
            self.keep()

    def n_port(self, lines, f):
        self.byte(10); self.byte(2); self.byte(lines - 1); self.byte(9)
        for _ in range(lines * lines * 2 + lines * 2 + 1):
            self.keep()
        self.boolean(True)  # ldy = the port count
        self.byte(1)        # the port count and ldy as given
        self.frequency(f)

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


def planar_microstrip(profile):
    x = Planar(profile)
    x.entry(2, 1e9, 0, 1); x.line()
    x.entry(0, 10e9, 0, 1); x.line()
    x.microstrip_synthesis(10e9, 50.0)
    x.taper(10e9, 1, 4, 2)
    return x


def planar_stripline():
    x = Planar("stripline")
    x.entry(2, 1e9, 0, 1); x.line()
    x.entry(1, 10e9, 0, 1); x.line(switch_one=False)
    x.stripline_synthesis(10e9, 50.0)
    x.taper(10e9, 2, 2, 1)
    return x


def planar_cpw():
    x = Planar("cpw")
    x.entry(2, 1e9, 0, 1); x.line()
    x.entry(0, 40e9, 0, 1); x.line()
    return x


def planar_coupled_pair():
    x = Planar("coupled_ms")
    x.conductor()
    x.solve_coupled(2, 3, 300, 1e-8, 10e9)
    x.builder(2, 2.4e9)
    x.n_port(2, 10e9)
    return x


def planar_slot_line():
    x = Planar("slot")
    x.entry(2, 1e9, 0, 1); x.line()
    x.entry(2, 1e9, 2, 1); x.coupled(1, 3, 300, 1e-8, 10e9, slots=True)
    x.entry(0, 10e9, 2, 1); x.coupled(1, 3, 300, 1e-8, 10e9, slots=True)
    return x


def planar_thin_slot_line():
    """Slots at 1 GHz, where the substrate is thin (h/lambda0 0.002) and the
    box's cut-off is near: the single line, the builder and two coupled
    slots under the default walls."""
    x = Planar("slot")
    x.entry(0, 1e9, 0, 1); x.line()
    x.builder(1, 1e9)
    x.entry(2, 1e9, 2, 1); x.coupled(2, 3, 700, 1e-7, 1e9)
    return x


def planar_air_microstrip():
    """A microstrip on a substrate of er 1: a homogeneous box, whose one mode
    the search brackets only to within 1e-5 of its permittivity, solved at a
    loose relerror under the default walls."""
    x = Planar("ms_fr4")
    x.back[2:3] = [13, 13]  # er: a hostile value, 1
    x.solve_coupled(1, 3, 300, 1e-4, 10e9)
    return x


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for make in (waveguide, termination, refusing_host, derived_model, kept_waveguide,
                 kept_termination, kept_hostile_values, kept_derived_medium):
        with open(os.path.join(out, make.__name__), "wb") as f:
            f.write(make().data())
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "planar_corpus")
    os.makedirs(out, exist_ok=True)
    seeds = {"microstrip_alumina": lambda: planar_microstrip("ms_alumina"),
             "microstrip_fr4": lambda: planar_microstrip("ms_fr4"),
             "stripline": planar_stripline, "coplanar": planar_cpw,
             "coupled_pair": planar_coupled_pair, "slot_line": planar_slot_line,
             "thin_slot_line": planar_thin_slot_line, "air_microstrip": planar_air_microstrip}
    for name, make in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make().data())
