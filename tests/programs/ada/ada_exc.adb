with Excs;
procedure Ada_Exc is
begin
   Excs.Raise_Handled;
   Excs.Raise_Custom;
   Excs.Fail_Assertion;
   Excs.Raise_Unhandled;
end Ada_Exc;
