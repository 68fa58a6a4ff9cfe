\* Problem: Unknown *\

Maximize
 obj: + x1 + x2

Subject To
 c1: + x2 + x1 <= 2

End
