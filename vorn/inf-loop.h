// The single entry through which targets report events to run control,
// and through which a finished execution command completes.
#pragma once

enum inferior_event_type
{
  /* A target has an event to fetch.  */
  INF_REG_EVENT = 0,
  /* The current execution command has completed.  */
  INF_EXEC_COMPLETE = 1,
};

extern void inferior_event_handler (enum inferior_event_type event_type);
