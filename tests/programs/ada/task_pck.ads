package Task_Pck is
   protected Gate is
      entry Wait;
      procedure Open;
      function Waiters return Natural;
   private
      Is_Open : Boolean := False;
   end Gate;

   protected Ready is
      procedure Arrive;
      function Count return Natural;
   private
      N : Natural := 0;
   end Ready;

   procedure Step (Id : Integer);
   procedure Break_Here;
end Task_Pck;
