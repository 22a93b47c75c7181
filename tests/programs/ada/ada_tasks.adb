--  Tasks in known states for the task commands: one in rendezvous
--  waiting on a protected entry, its caller, one in an accept, one in a
--  delay, and two workers that run the same code, one after the other.
with Task_Pck; use Task_Pck;
procedure Ada_Tasks is
   task Server is
      entry Call;
   end Server;

   task Client;

   task Idle is
      entry Never;
   end Idle;

   task Sleeper;

   task type Worker is
      entry Go (N : Integer);
      entry Finish;
   end Worker;

   W1, W2 : Worker;

   task body Server is
   begin
      accept Call do
         Gate.Wait;
      end Call;
   end Server;

   task body Client is
   begin
      Ready.Arrive;
      Server.Call;
   end Client;

   task body Idle is
   begin
      Ready.Arrive;
      accept Never;
   end Idle;

   task body Sleeper is
   begin
      Ready.Arrive;
      delay 600.0;
   end Sleeper;

   task body Worker is
      Id : Integer;
   begin
      accept Go (N : Integer) do
         Id := N;
      end Go;
      Step (Id);
      accept Finish;
   end Worker;
begin
   while Gate.Waiters < 1 or else Ready.Count < 3 loop
      delay 0.01;
   end loop;
   delay 0.5;
   Break_Here;
   W1.Go (1);
   W2.Go (2);
   W2.Finish;
   W1.Finish;
   Break_Here;
   Gate.Open;
   abort Idle, Sleeper;
end Ada_Tasks;
