// The one translation unit that compiles Boost.Asio and Boost.Beast for the simulated cameras (separate
// compilation keeps the heavy implementation out of every file that includes their headers).
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
