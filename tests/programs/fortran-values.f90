! Values of the Fortran shapes the debugger prints, as module variables
! so that they can be read from the file without running the program.
module values
  implicit none
  type point
    integer :: x
    integer :: y
  end type point
  integer :: counter = 42
  integer(kind=8) :: big = 123456789012_8
  integer(kind=2) :: small = -7
  real :: ratio = 2.5
  real(kind=8) :: precise = 0.125_8
  logical :: flag = .true.
  logical :: off = .false.
  complex :: z = (1.0, -2.0)
  character(len=5) :: greeting = 'hello'
  integer :: vector(5) = (/ 10, 20, 30, 40, 50 /)
  integer :: matrix(2, 3) = reshape((/ 1, 2, 3, 4, 5, 6 /), (/ 2, 3 /))
  integer :: shifted(0:4) = (/ 0, 1, 2, 3, 4 /)
  integer :: same(20) = 7
  real :: reals(3) = (/ 1.5, -2.0, 0.25 /)
  type(point) :: origin = point(3, 4)
end module values

program fortran_values
  use values
  implicit none
  counter = counter + vector(1) + matrix(1, 1) + shifted(0) + same(1) + origin%x
  if (flag .and. .not. off) print *, counter, big, small, ratio, precise, z, greeting, reals(1)
end program fortran_values
