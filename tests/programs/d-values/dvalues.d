// Values of the D types, reached through modules, imports and classes,
// and a function to stop in.
module dvalues;

import shapes.util : twice;
import su = shapes.util;

struct Point { int x; int y; }
enum Color { red, green = 5, blue }
class Base { int b = 1; static __gshared int instances = 9; }
class Derived : Base
{
  int d = 2;
  int total() { return b + d + instances; }
}

__gshared int counter = 42;
__gshared long big = 123456789012;
__gshared byte tiny = -5;
__gshared ubyte utiny = 200;
__gshared char letter = 'q';
__gshared bool flag = true;
__gshared double ratio = 2.5;
__gshared int[5] fixed = [10, 20, 30, 40, 50];
__gshared int[] dynamic;
__gshared int[] none;
__gshared string greeting = "hello";
__gshared Point origin = Point(3, 4);
__gshared Color hue = Color.green;
__gshared int* pointer;
__gshared Derived obj;

int add(int a, int b)
{
  int sum = a + b;
  return sum;
}

void main()
{
  dynamic = fixed[1 .. 4];
  pointer = &counter;
  obj = new Derived;
  counter = add(counter, twice(su.depth));
  counter += obj.total();
}
