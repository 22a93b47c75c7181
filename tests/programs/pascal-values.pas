{ Values of the Pascal shapes the debugger prints, as global variables
  so that they can be read from the file without running the program. }
program pvalues;
var
  greeting: shortstring = 'it''s a'#10'b';
  empty: shortstring = '';
  counter: integer = 42;
  flag: boolean = true;
  letter: char = 'x';
begin
  writeln(greeting, empty, counter, flag, letter);
end.
