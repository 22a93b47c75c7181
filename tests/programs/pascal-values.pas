{ Values of the Pascal shapes the debugger prints, as global variables
  so that they can be read from the file without running the program,
  and a class whose method the program calls. }
program pvalues;
{$mode objfpc}
type
  TColor = (red, green, blue);
  TSparse = (sa := 1, sb, sc);
  TPoint = record
    x, y: integer;
  end;
  PPoint = ^TPoint;
  TDigits = set of 0..7;
  TColors = set of TColor;
  TArr = array [1..5] of integer;
  TShape = class
  protected
    sides: integer;
  public
    name: shortstring;
    constructor Create(n: integer);
    function Area(scale: integer): integer; virtual;
  end;
  TCircle = class(TShape)
    radius: integer;
  end;
  TEmpty = class
  end;
var
  greeting: shortstring = 'it''s a'#10'b';
  empty: shortstring = '';
  counter: integer = 42;
  flag: boolean = true;
  letter: char = 'x';
  color: TColor = green;
  sparse: TSparse = sc;
  origin: TPoint = (x: 3; y: -4);
  porigin: PPoint;
  digits: TDigits = [1, 2, 3, 6];
  nodigits: TDigits = [];
  colors: TColors = [red, blue];
  arr: TArr = (10, 20, 30, 40, 50);
  pstr: ^shortstring;
  circle: TCircle;
  nothing: TEmpty;
  chars: array [0..7] of char = ('a', 'b', #0, 'd', 'e', 'f', 'g', 'h');

constructor TShape.Create(n: integer);
begin
  sides := n;
  name := 'shape';
end;

function TShape.Area(scale: integer): integer;
begin
  Area := sides * scale;
end;

function Twice(a: integer): integer;
begin
  Twice := 2 * a;
end;

begin
  porigin := @origin;
  pstr := @greeting;
  circle := TCircle.Create(4);
  nothing := TEmpty.Create;
  writeln(greeting, empty, counter, flag, letter, ord(color), ord(sparse),
	  circle.Area(Twice(1)), digits = nodigits, colors = [], arr[1], chars[0]);
end.
