! A COMMON block shared by the main program and a subroutine, for "info
! common" and its members' values.
program commons
  implicit none
  integer :: a, b
  real :: r
  common /shared/ a, b, r
  a = 1
  b = 2
  r = 2.5
  call show ()
end program commons

subroutine show ()
  implicit none
  integer :: a, b
  real :: r
  common /shared/ a, b, r
  print *, a + b, r
end subroutine show
