package body Excs is
   procedure Raise_Handled is
   begin
      raise Constraint_Error with "bad value";
   exception
      when Constraint_Error =>
         null;
   end Raise_Handled;

   procedure Raise_Custom is
   begin
      raise Custom_Error;
   exception
      when others =>
         null;
   end Raise_Custom;

   procedure Fail_Assertion is
   begin
      pragma Assert (False, "never");
      null;
   exception
      when others =>
         null;
   end Fail_Assertion;

   procedure Raise_Unhandled is
   begin
      raise Program_Error;
   end Raise_Unhandled;
end Excs;
