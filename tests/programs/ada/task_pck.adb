package body Task_Pck is
   protected body Gate is
      entry Wait when Is_Open is
      begin
         null;
      end Wait;

      procedure Open is
      begin
         Is_Open := True;
      end Open;

      function Waiters return Natural is
      begin
         return Wait'Count;
      end Waiters;
   end Gate;

   protected body Ready is
      procedure Arrive is
      begin
         N := N + 1;
      end Arrive;

      function Count return Natural is
      begin
         return N;
      end Count;
   end Ready;

   Steps : Integer := 0;

   procedure Step (Id : Integer) is
   begin
      Steps := Steps + Id;
   end Step;

   procedure Break_Here is
   begin
      null;
   end Break_Here;
end Task_Pck;
