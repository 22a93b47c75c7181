package body Pck is
   function Add (X, Y : Integer) return Integer is
   begin
      return X + Y;
   end Add;

   function Add (X, Y : Float) return Float is
   begin
      return X + Y;
   end Add;

   function Sum (A : Int_Array) return Integer is
      Total : Integer := 0;
   begin
      for I in A'Range loop
         Total := Total + A (I);
      end loop;
      return Total;
   end Sum;

   procedure Break_Here (N : Integer) is
   begin
      null;
   end Break_Here;

   function Get_X (V : Base'Class) return Integer is
   begin
      return V.X;
   end Get_X;
end Pck;
