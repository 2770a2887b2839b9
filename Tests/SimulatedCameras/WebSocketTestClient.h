// A small Boost.Beast WebSocket client for the simulated camera tests: it plays the source's side by hand, so each
// test shows the text it sends and expects. Every wait has a timeout, so a camera that stays silent fails the
// test instead of hanging it.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdint>
#include <string>

/** Long enough for a loaded machine, short enough that a hung test fails fast. */
constexpr std::chrono::milliseconds WsTestTimeout{3000};

class FWebSocketTestClient
{
public:
	using FErrorCode = boost::beast::error_code;

	FWebSocketTestClient() = default;
	FWebSocketTestClient(const FWebSocketTestClient&) = delete;
	FWebSocketTestClient& operator=(const FWebSocketTestClient&) = delete;

	/** TCP connect, then the upgrade request for Target; false on any failure (see GetUpgradeStatus). */
	bool Connect(const std::string& Address, std::uint16_t Port, const std::string& Target)
	{
		namespace asio = boost::asio;
		FErrorCode Error;
		const asio::ip::tcp::endpoint Endpoint(asio::ip::make_address(Address, Error), Port);
		if (Error)
		{
			return false;
		}
		Stream.next_layer().async_connect(Endpoint, [&](const FErrorCode& Result) { Error = Result; });
		if (!RunUntilDone(Error))
		{
			return false;
		}
		Stream.async_handshake(UpgradeResponse, Address + ":" + std::to_string(Port), Target,
			[&](const FErrorCode& Result) { Error = Result; });
		return RunUntilDone(Error);
	}

	/** HTTP status of the answer to the upgrade request: 101 when accepted. */
	unsigned GetUpgradeStatus() const { return UpgradeResponse.result_int(); }

	/** Sends one text message. */
	bool SendText(const std::string& Text)
	{
		FErrorCode Error;
		Stream.text(true);
		Stream.async_write(boost::asio::buffer(Text), [&](const FErrorCode& Result, std::size_t) { Error = Result; });
		return RunUntilDone(Error);
	}

	/** The next whole message; false at the timeout, on a binary message or when the connection has ended. */
	bool ReadText(std::string& OutText)
	{
		FErrorCode Error;
		Stream.async_read(Buffer, [&](const FErrorCode& Result, std::size_t) { Error = Result; });
		const bool bRead = RunUntilDone(Error);
		LastReadError = Error;
		OutText = boost::beast::buffers_to_string(Buffer.data());
		Buffer.consume(Buffer.size());
		return bRead && Stream.got_text();
	}

	/** Reads until the connection ends; the error that ended it (websocket::error::closed after a close frame). */
	FErrorCode ReadUntilEnd()
	{
		std::string Ignored;
		while (ReadText(Ignored))
		{
		}
		return LastReadError;
	}

	/** Close code of the close frame the server sent. */
	std::uint16_t GetServerCloseCode() const { return Stream.reason().code; }

	/** Runs the close handshake with Code. */
	bool Close(std::uint16_t Code)
	{
		FErrorCode Error;
		Stream.async_close(boost::beast::websocket::close_reason(Code), [&](const FErrorCode& Result) { Error = Result; });
		return RunUntilDone(Error);
	}

private:
	/** Runs the io context until the operation's handler has run, or closes the socket at the timeout. */
	bool RunUntilDone(FErrorCode& Error)
	{
		Error = boost::asio::error::would_block;
		Io.restart();
		const auto Deadline = std::chrono::steady_clock::now() + WsTestTimeout;
		while (Error == boost::asio::error::would_block && std::chrono::steady_clock::now() < Deadline)
		{
			Io.run_one_until(Deadline);
		}
		if (Error == boost::asio::error::would_block)
		{
			// The handler must still run before Error goes out of scope: closing makes it finish at once.
			FErrorCode Ignored;
			Stream.next_layer().close(Ignored);
			Io.restart();
			Io.run();
			Error = boost::asio::error::timed_out;
		}
		return !Error;
	}

	boost::asio::io_context Io;
	boost::beast::websocket::stream<boost::asio::ip::tcp::socket> Stream{Io};
	boost::beast::websocket::response_type UpgradeResponse;
	boost::beast::flat_buffer Buffer;
	FErrorCode LastReadError;
};
