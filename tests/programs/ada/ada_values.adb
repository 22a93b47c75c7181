with Pck; use Pck;
with Vals; use Vals;
procedure Ada_Values is
   Local : Integer := Sum (Arr);
begin
   Break_Here (Local + Add (1, 2) + Integer (Add (1.0, 2.0)));
end Ada_Values;
