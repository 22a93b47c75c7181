(* Values of the Modula-2 types and two procedures to stop in; the
   compiler here describes its units as C, so the tests set the
   language. *)
MODULE values;

FROM Storage IMPORT ALLOCATE;

TYPE
  Color = (red, green, blue, cyan);
  Point = RECORD x, y: INTEGER; END;
  PointPtr = POINTER TO Point;
  Vec = ARRAY [1..5] OF INTEGER;
  Name = ARRAY [0..7] OF CHAR;
  Proc = PROCEDURE (INTEGER, INTEGER) : CARDINAL;

VAR
  counter: INTEGER;
  card: CARDINAL;
  ratio: REAL;
  letter: CHAR;
  hue: Color;
  origin: Point;
  p: PointPtr;
  vec: Vec;
  name: Name;
  fn: Proc;

PROCEDURE Sum (VAR a: ARRAY OF INTEGER) : INTEGER;
VAR i, s: INTEGER;
BEGIN
  s := 0;
  FOR i := 0 TO HIGH(a) DO
    s := s + a[i]
  END;
  RETURN s
END Sum;

PROCEDURE Add (a, b: INTEGER) : CARDINAL;
BEGIN
  RETURN a + b
END Add;

BEGIN
  counter := 42;
  card := 7;
  ratio := 2.5;
  letter := 'q';
  hue := blue;
  origin.x := 3; origin.y := 4;
  NEW(p);
  p^.x := 10; p^.y := 20;
  vec[1] := 10; vec[2] := 20; vec[3] := 30; vec[4] := 40; vec[5] := 50;
  name := "hello";
  fn := Add;
  counter := Sum(vec);
  card := fn(counter, 1)
END values.
