--  Values of the Ada types the debugger shows: records with a variant
--  part, tagged types, arrays of several kinds, scalars.
package Pck is
   type Color is (Red, Green, Blue);
   type Byte is mod 256;
   type Word is mod 2**32;
   type Big is mod 2**64;
   type Ten is mod 10;
   subtype Low_Byte is Byte range 0 .. 99;
   type Fix is delta 0.25 range -10.0 .. 10.0;
   type Small is range -5 .. 5;

   type Rec is record
      A : Integer;
      B : Color;
   end record;

   type Shape_Kind is (Circle, Square);
   type Shape (Kind : Shape_Kind := Circle) is record
      Id : Integer;
      case Kind is
         when Circle =>
            Radius : Integer;
         when Square =>
            Side : Integer;
            Diag : Integer;
      end case;
   end record;

   type Level is range 0 .. 10;
   type Graded (L : Level := 0) is record
      case L is
         when 0 =>
            None : Integer;
         when 1 .. 5 | 7 =>
            Low : Integer;
         when others =>
            High : Integer;
      end case;
   end record;

   --  A variant part inside a variant, and variants without components.
   type Nested (On : Boolean := False; N : Integer := 0) is record
      case On is
         when True =>
            case N is
               when 0 =>
                  null;
               when 1 .. 10 =>
                  P : Integer;
               when others =>
                  Q : Integer;
            end case;
         when False =>
            null;
      end case;
   end record;

   subtype Msg_Length is Natural range 0 .. 10;
   type Msg (Len : Msg_Length := 0) is record
      Text : String (1 .. Len);
   end record;

   type Base is tagged record
      X : Integer;
   end record;
   type Derived is new Base with record
      Y : Integer;
   end record;

   type Int_Array is array (Positive range <>) of Integer;
   type Arr5 is array (5 .. 7) of Integer;
   type Bool_Pack is array (1 .. 12) of Boolean;
   pragma Pack (Bool_Pack);
   type Nibble is mod 16;
   type Nib_Pack is array (0 .. 7) of Nibble;
   pragma Pack (Nib_Pack);
   type Matrix is array (1 .. 2, 1 .. 3) of Integer;
   type Int_Access is access all Integer;
   type Rec_Access is access all Rec;
   type String_Access is access all String;
   type Hue_Counts is array (Color) of Integer;

   function Add (X, Y : Integer) return Integer;
   function Add (X, Y : Float) return Float;
   function Sum (A : Int_Array) return Integer;
   function Get_X (V : Base'Class) return Integer;
   procedure Break_Here (N : Integer);
end Pck;
