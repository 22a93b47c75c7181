--  Exceptions the debugger's catchpoints stop on and list.
package Excs is
   Custom_Error : exception;
   procedure Raise_Handled;
   procedure Raise_Custom;
   procedure Fail_Assertion;
   procedure Raise_Unhandled;
end Excs;
