// The one compilation of Asio and Beast for this module (the others define the *_SEPARATE_COMPILATION macros).
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
