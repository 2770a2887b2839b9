// The Boost.Asio and Boost.Beast headers the module's network side uses, included behind one guard:
// Core's check and verify macros would break Boost's own functions of those names.
#pragma once

#include "CoreMinimal.h"

#pragma push_macro("check")
#pragma push_macro("verify")
#undef check
#undef verify
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/stream.hpp>
#pragma pop_macro("verify")
#pragma pop_macro("check")
