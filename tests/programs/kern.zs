.kernel kern
  v_mov_b32 v1, lane_id
  v_lshl_b32 v2, v1, 4
  scratch_store_dword v4, v2, off:0
  s_load_b64 s4, s0, 0
  v_lshl_b32 v3, v0, 2
  global_store_dword v3, v2, s4
  v_mov_b32 v5, 7
  s_endpgm
.var x int private_lane 0
.kernel fault
  s_mov_b64 s4, 0x10
  global_load_dword v1, v0, s4
  s_endpgm
