#!/usr/bin/env python3
"""The offset stripline's width limit against field solutions.

The library refuses an off-centre strip when the offset correction takes
off more than B(nu, delta, tau) of the two half striplines' parallel
combination z (media/planar/stripline.cpp). With r = z / Z_field (the same
for every er), the corrected form (1 - c) z lies more than 1 % below the
field exactly when c > 1 - 0.99 / r; B is fitted as an upper bound of that
share, so a strip the form computes within 1 % is never refused.

    g++ -O2 -std=c++17 scripts/offset_stripline_field.cpp -o osf
    for x in 0 0.0001 0.005 0.02 0.05 0.1 0.2 0.3 0.5; do ./osf --grid $x; done > grid.txt
    ./osf --random 300 1 > random.txt; ./osf --random 100 3 wide >> random.txt
    python3 scripts/offset_stripline_fit.py grid.txt random.txt          # check
    python3 scripts/offset_stripline_fit.py --fit grid.txt random.txt    # refit

Each line of the inputs: t/b, the offset d of the strip's middle from the
centre over b, W/b, the field's sqrt(er) Z0, r.
"""

import math
import sys

KAPPA = 0.125 * 0.8168140899333463  # the correction's 0.26 pi / 8
LIBRARY = [0.5006, -1.300, 2.054, 1.901, 3.334, -0.03249, 1.220, 1.594, 0.00626, -0.00187,
           4.892, 7.551]
SPARE = 0.001


def allowed(p, nu, delta, tau, spare=SPARE):
    g0, g0t, pw, a, q, h0, h0t, h1, k, kt, u0, u1 = p
    near = (max(g0 + g0t * tau, 0.0) * delta ** pw * max(1.0 - a * delta ** q, 0.0) /
            (nu + max(h0 + h0t * tau + h1 * delta, 0.01)))
    wide = (k + kt * tau) * max(0.0, math.log(nu / max(u0 - u1 * delta, 0.1)))
    return 0.0107 + spare + near + wide


def points(files):
    """(tau, d, W/b, r, the share allowed at 1 %, the correction's share at er 1, nu, delta)."""
    out = []
    for name in files:
        for line in open(name):
            if not line.strip():
                continue
            tau, d, u, field, r = map(float, line.split())
            d = abs(d)
            s = 0.5 - d - tau / 2.0
            share_er1 = KAPPA * r * field * d ** 2.2 * (u + tau) ** 2.9
            out.append((tau, d, u, r, 1.0 - 0.99 / r, share_er1, u / (1.0 - tau),
                        0.5 - s / (1.0 - tau)))
    return out


def check(p, pts, spare=SPARE):
    """The least margin of B over the share allowed, and the refusals within 1 %."""
    least, where, wrong = 1.0, None, 0
    for tau, d, u, r, share, c1, nu, delta in pts:
        b = allowed(p, nu, delta, tau, spare)
        # Only where some er >= 1 takes the correction past the share.
        if c1 >= share > 0.0 and b - share < least:
            least, where = b - share, (tau, d, u)
        for er in (1, 1.5, 2.2, 3, 4.4, 6, 10, 20, 30, 60, 100, 200):
            c = c1 / math.sqrt(er)
            if c > b and (1.0 - c) * r - 1.0 >= -0.01:
                wrong += 1
    return least, where, wrong


def fit(pts, p):
    """Nelder-Mead on the excess of B over the share, B below it penalised."""
    rel = [x for x in pts if x[5] >= x[4] > 0.0 and x[6] >= 0.3]

    def cost(q):
        total = 0.0
        for tau, d, u, r, share, c1, nu, delta in rel:
            e = allowed(q, nu, delta, tau, 0.0) - share
            total += e if e >= 0.0 else -1000.0 * e
        return total

    n = len(p)
    simplex = [list(p)] + [[v * (1.1 if j == i else 1.0) + (0.01 if j == i else 0.0)
                            for j, v in enumerate(p)] for i in range(n)]
    values = [cost(x) for x in simplex]
    for _ in range(6000):
        order = sorted(range(n + 1), key=values.__getitem__)
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        centre = [sum(x[j] for x in simplex[:-1]) / n for j in range(n)]
        worst = simplex[-1]
        trial = [2 * c - w for c, w in zip(centre, worst)]
        ft = cost(trial)
        if ft < values[0]:
            far = [3 * c - 2 * w for c, w in zip(centre, worst)]
            ff = cost(far)
            simplex[-1], values[-1] = (far, ff) if ff < ft else (trial, ft)
        elif ft < values[-2]:
            simplex[-1], values[-1] = trial, ft
        else:
            inner = [(c + w) / 2 for c, w in zip(centre, worst)]
            fi = cost(inner)
            if fi < values[-1]:
                simplex[-1], values[-1] = inner, fi
            else:
                best = simplex[0]
                simplex = [best] + [[(b + x) / 2 for b, x in zip(best, s)] for s in simplex[1:]]
                values = [values[0]] + [cost(x) for x in simplex[1:]]
    return simplex[0]


def main(args):
    refit = args and args[0] == "--fit"
    pts = points(args[1:] if refit else args)
    p = fit(pts, LIBRARY) if refit else LIBRARY
    least, where, wrong = check(p, pts)
    print("constants", [round(x, 5) for x in p])
    print("%d geometries; least margin %.5f at t/b, d, W/b = %s; refusals within 1 %%: %d"
          % (len(pts), least, where, wrong))
    return 0 if wrong == 0 and least >= 0.0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
