/* The observers' debug switch.  */

#include "vornsupport/observable.h"

namespace vorn
{
namespace observers
{

bool observer_debug = false;

}
}
