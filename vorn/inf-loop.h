// The event loop's side of run control: what the targets' event handlers
// call when they have an event.
#pragma once

enum inferior_event_type
{
  /* A target has an event to fetch.  */
  INF_REG_EVENT,
  /* The current execution command has completed.  */
  INF_EXEC_COMPLETE,
};

extern void inferior_event_handler (enum inferior_event_type event_type);
