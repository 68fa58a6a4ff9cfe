#!/usr/bin/env python3
"""typical_model.py - writes the typical model of the whole-model benchmark.

A model of the size users build: indexes I (50) and J (100) and 200
variables, with uncertain inputs evaluated at a sample size of 1,000:

  C1..C10   Chance, Normal(10 + k, 1 + k / 10)             over Run
  G1..G20   (I * k + J) / 100                              over I x J
  R1..R60   Sum(Ga, J) / 100 * Cb [+ R(k-10) * 0.5]        over I x Run
  S1..S60   Sum(Ga, I) / 50 * Cb [+ S(k-10) * 0.25]        over J x Run
  T1..T10   Rx + Sy * Gz                                   over I x J x Run
  U1..U40   Mean(Tw) + Gv                                  over I x J

Usage: typical_model.py MODEL_FILE PLAN_FILE

MODEL_FILE is the model file the engine opens. PLAN_FILE describes the same
computation for the plain C++ program beside it, one variable a line in
model order (every operand comes before its user):

  chance NAME MEAN SD
  grid NAME K
  rowsum NAME OVER GRID DIVISOR CHANCE [PREVIOUS WEIGHT]   (OVER: I or J)
  outer NAME R S G
  mean NAME T G
"""
import sys

I_LENGTH, J_LENGTH = 50, 100


def variables():
    """(name, class, definition, plan line) in model order."""
    out = []
    for k in range(1, 11):
        mean, sd = 10 + k, 1 + k / 10
        out.append((f"C{k}", "Chance", f"Normal({mean}, {sd:g})", f"chance C{k} {mean} {sd:g}"))
    for k in range(1, 21):
        out.append((f"G{k}", "Variable", f"(I * {k} + J) / 100", f"grid G{k} {k}"))
    for prefix, over, divisor, weight in (("R", "J", 100, 0.5), ("S", "I", 50, 0.25)):
        for k in range(1, 61):
            grid, chance = f"G{(k - 1) % 20 + 1}", f"C{(k - 1) % 10 + 1}"
            text = f"Sum({grid}, {over}) / {divisor} * {chance}"
            plan = f"rowsum {prefix}{k} {over} {grid} {divisor} {chance}"
            if k > 10:
                text += f" + {prefix}{k - 10} * {weight:g}"
                plan += f" {prefix}{k - 10} {weight:g}"
            out.append((f"{prefix}{k}", "Variable", text, plan))
    for k in range(1, 11):
        r, s, g = f"R{6 * k - 5}", f"S{6 * k - 4}", f"G{2 * k}"
        out.append((f"T{k}", "Variable", f"{r} + {s} * {g}", f"outer T{k} {r} {s} {g}"))
    for k in range(1, 41):
        t, g = f"T{(k - 1) % 10 + 1}", f"G{(k * 7) % 20 + 1}"
        out.append((f"U{k}", "Variable", f"Mean({t}) + {g}", f"mean U{k} {t} {g}"))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    model_path, plan_path = sys.argv[1], sys.argv[2]
    items = variables()
    with open(model_path, "w", newline="") as model:
        model.write("Model Typical\r\n\r\n")
        model.write(f"Index I\r\nDefinition: 1..{I_LENGTH}\r\n\r\n")
        model.write(f"Index J\r\nDefinition: 1..{J_LENGTH}\r\n\r\n")
        for name, cls, text, _ in items:
            model.write(f"{cls} {name}\r\nDefinition: {text}\r\n\r\n")
        model.write("Close Typical\r\n")
    with open(plan_path, "w") as plan:
        plan.write(f"lengths {I_LENGTH} {J_LENGTH}\n")
        for *_, line in items:
            plan.write(line + "\n")


if __name__ == "__main__":
    main()
