/*
 * Runs a Beast WebSocket server on a loopback acceptor with a single io_context thread. For each
 * connection it reads the HTTP upgrade request, adds an FRecord to a deque and starts an FSession,
 * which becomes the newest. A session accepts the upgrade and answers with the first subprotocol
 * offered. It then reads messages into its record, writes queued text, and sends a close frame
 * once that queue is empty. Test-thread commands are posted to the server thread and act only on
 * the newest session, while queries take the shared mutex and read the newest record.
 */
#include "WebSocketTestServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace
{
	namespace asio = boost::asio;
	namespace beast = boost::beast;
	namespace websocket = boost::beast::websocket;
	using tcp = asio::ip::tcp;

	/** What one session recorded, read by the test thread. */
	struct FRecord
	{
		// Each complete message as bytes; the read keeps no opcode, so text and binary frames land
		// here alike.
		std::vector<std::string> Received;
		std::map<std::string, std::string> Headers;
		// Set by End: on a failed accept, on any read error, or when the server's own close
		// finishes, whatever its result.
		bool bOver = false;
		bool bClientClosed = false;
		// Filled only when a read ends with websocket::error::closed, that is, when the client's
		// close frame arrived.
		uint16_t CloseCode = 0;
		std::string CloseReason;
		// Counts only writes that completed without error.
		int Sent = 0;
	};

	// Kept alive by the shared_ptr copies captured in each pending handler and by Newest, so it
	// lasts while any read, write or close is outstanding.
	class FSession : public std::enable_shared_from_this<FSession>
	{
	public:
		// Mutex and Record belong to FImpl; the reference stays valid because Records only grows.
		FSession(tcp::socket InSocket, std::mutex& InMutex, FRecord& InRecord)
			: Stream(std::move(InSocket)), Mutex(InMutex), Record(InRecord)
		{
		}

		void Start(websocket::request_type Request)
		{
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				for (const auto& Field : Request)
				{
					// A header repeated in the request keeps only its last value, since the map
					// assignment overwrites.
					Record.Headers[std::string(Field.name_string())] = std::string(Field.value());
				}
			}
			// Answer with the first protocol the client offered, as a server that speaks it would.
			std::string Protocols(Request[beast::http::field::sec_websocket_protocol]);
			// For "a.v1, a.v2", find returns 4, so Chosen is "a.v1". With no comma, npos keeps the
			// whole string; with the header absent, Chosen is empty and no protocol is answered.
			const std::string Chosen = Protocols.substr(0, Protocols.find(','));
			Stream.set_option(websocket::stream_base::decorator([Chosen](websocket::response_type& Response)
			{
				if (!Chosen.empty())
				{
					Response.set(beast::http::field::sec_websocket_protocol, Chosen);
				}
			}));
			// Zero lifts Beast's message size limit, so large client messages are read whole.
			Stream.read_message_max(0);
			Stream.async_accept(Request, [Self = shared_from_this()](beast::error_code Error)
			{
				if (Error)
				{
					Self->End();
					return;
				}
				// Write returns early until bOpen is set, so commands posted during the handshake
				// only queue; this first Write flushes them.
				Self->bOpen = true;
				Self->Read();
				Self->Write();
			});
		}

		void SendText(std::string Text)
		{
			Outgoing.push_back(std::move(Text));
			Write();
		}

		void Close(uint16_t Code, std::string Reason)
		{
			bCloseWanted = true;
			// An empty close_reason makes Beast send a close frame without a status code.
			CloseFrame = Code == 0 ? websocket::close_reason() : websocket::close_reason(websocket::close_code(Code), Reason);
			// The close is only started once Outgoing is empty, so texts queued earlier go out
			// first.
			Write();
		}

		void Drop()
		{
			beast::error_code Ignored;
			// Closes the socket under the stream with no close frame; the pending read then fails
			// and its handler ends the session.
			Stream.next_layer().shutdown(tcp::socket::shutdown_both, Ignored);
			Stream.next_layer().close(Ignored);
		}

	private:
		void Read()
		{
			Stream.async_read(Buffer, [Self = shared_from_this()](beast::error_code Error, size_t)
			{
				if (Error)
				{
					// Any other error, such as a dropped connection, leaves bClientClosed false.
					if (Error == websocket::error::closed)
					{
						std::lock_guard<std::mutex> Lock(Self->Mutex);
						Self->Record.bClientClosed = true;
						Self->Record.CloseCode = uint16_t(Self->Stream.reason().code);
						Self->Record.CloseReason = std::string(Self->Stream.reason().reason.data(), Self->Stream.reason().reason.size());
					}
					Self->End();
					return;
				}
				{
					std::lock_guard<std::mutex> Lock(Self->Mutex);
					Self->Record.Received.push_back(beast::buffers_to_string(Self->Buffer.data()));
				}
				// Cleared so the next message does not append to this one.
				Self->Buffer.clear();
				Self->Read();
			});
		}

		void Write()
		{
			// Keeps at most one async_write or async_close in flight, as Beast requires; once
			// closing starts, nothing more is written.
			if (!bOpen || bWriting || bClosing)
			{
				return;
			}
			if (!Outgoing.empty())
			{
				bWriting = true;
				// Every outgoing message goes as a text frame.
				Stream.text(true);
				Stream.async_write(asio::buffer(Outgoing.front()), [Self = shared_from_this()](beast::error_code Error, size_t)
				{
					Self->bWriting = false;
					// The front is popped even on error so a failed write cannot stall the queue;
					// the following Write sends the next one or starts a wanted close.
					Self->Outgoing.pop_front();
					if (!Error)
					{
						std::lock_guard<std::mutex> Lock(Self->Mutex);
						++Self->Record.Sent;
					}
					Self->Write();
				});
				return;
			}
			if (bCloseWanted)
			{
				bClosing = true;
				Stream.async_close(CloseFrame, [Self = shared_from_this()](beast::error_code) { Self->End(); });
			}
		}

		void End()
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			Record.bOver = true;
		}

		websocket::stream<tcp::socket> Stream;
		std::mutex& Mutex;
		FRecord& Record;
		beast::flat_buffer Buffer;
		std::deque<std::string> Outgoing;
		websocket::close_reason CloseFrame;
		bool bOpen = false;
		bool bWriting = false;
		bool bCloseWanted = false;
		bool bClosing = false;
	};
}

struct FWebSocketTestServer::FImpl
{
	asio::io_context Context;
	// Port 0 lets the OS pick an ephemeral port, bound here at construction, so Url works before
	// the thread starts.
	tcp::acceptor Acceptor{Context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
	std::thread Thread;

	mutable std::mutex Mutex;
	// Counts only upgrade requests; a failed read or a plain HTTP request gets no record.
	int SessionCount = 0;
	/** One record per session; the newest is at the back. Never shrinks, so sessions may keep a reference. */
	std::deque<FRecord> Records;

	/** Server thread only. */
	std::shared_ptr<FSession> Newest;

	void Accept()
	{
		Acceptor.async_accept([this](beast::error_code Error, tcp::socket Socket)
		{
			if (Error)
			{
				return;
			}
			// Socket and read buffer sit in a shared pair that the read handler captures, so both
			// outlive this handler.
			auto Connection = std::make_shared<std::pair<tcp::socket, beast::flat_buffer>>(std::move(Socket), beast::flat_buffer());
			auto Request = std::make_shared<websocket::request_type>();
			beast::http::async_read(Connection->first, Connection->second, *Request,
				[this, Connection, Request](beast::error_code ReadError, size_t)
				{
					if (ReadError || !websocket::is_upgrade(*Request))
					{
						// Returning drops the last reference to Connection, which closes the
						// socket.
						return;
					}
					FRecord* Record;
					{
						std::lock_guard<std::mutex> Lock(Mutex);
						++SessionCount;
						Records.emplace_back();
						Record = &Records.back();
					}
					// The previous session is freed once its own handlers finish; commands from
					// now on reach this one.
					Newest = std::make_shared<FSession>(std::move(Connection->first), Mutex, *Record);
					Newest->Start(std::move(*Request));
				});
			// Re-armed at once, so further connections are accepted while this request is read. An
			// accept error ends the loop, as when the destructor closes the acceptor.
			Accept();
		});
	}

	template <typename FunctionType>
	void OnNewest(FunctionType&& Function)
	{
		// Posting runs Function on the server thread in posting order; with no session yet it is
		// dropped.
		asio::post(Context, [this, Function = std::forward<FunctionType>(Function)]() mutable
		{
			if (Newest)
			{
				Function(*Newest);
			}
		});
	}

	template <typename ResultType, typename FunctionType>
	ResultType Read(FunctionType&& Function) const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Before any session exists, queries see default values: empty, false and zero.
		static const FRecord Empty;
		return Function(Records.empty() ? Empty : Records.back());
	}
};

FWebSocketTestServer::FWebSocketTestServer()
	: Impl(std::make_unique<FImpl>())
{
	Impl->Accept();
	// Accept is armed before run starts, so run has pending work and does not return at once.
	Impl->Thread = std::thread([this] { Impl->Context.run(); });
}

FWebSocketTestServer::~FWebSocketTestServer()
{
	// Teardown runs on the server thread, where Newest may be touched. Stop leaves remaining
	// handlers unrun, and join waits for run to return.
	asio::post(Impl->Context, [this]
	{
		beast::error_code Ignored;
		Impl->Acceptor.close(Ignored);
		Impl->Newest.reset();
		Impl->Context.stop();
	});
	Impl->Thread.join();
}

std::string FWebSocketTestServer::Url() const
{
	return "ws://127.0.0.1:" + std::to_string(Impl->Acceptor.local_endpoint().port()) + "/";
}

uint16_t FWebSocketTestServer::UnusedPort()
{
	asio::io_context Context;
	// Binding port 0 yields a free port, released when the acceptor goes out of scope.
	tcp::acceptor Acceptor(Context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
	return Acceptor.local_endpoint().port();
}

int FWebSocketTestServer::Sessions() const
{
	std::lock_guard<std::mutex> Lock(Impl->Mutex);
	return Impl->SessionCount;
}

std::vector<std::string> FWebSocketTestServer::Received() const
{
	// The vector is copied under the lock, so the caller gets a snapshot.
	return Impl->Read<std::vector<std::string>>([](const FRecord& Record) { return Record.Received; });
}

std::string FWebSocketTestServer::RequestHeader(const std::string& Name) const
{
	return Impl->Read<std::string>([&Name](const FRecord& Record)
	{
		const auto Found = Record.Headers.find(Name);
		// The lookup is exact and case-sensitive on the name as the client sent it; a missing
		// header reads as empty.
		return Found == Record.Headers.end() ? std::string() : Found->second;
	});
}

bool FWebSocketTestServer::SessionOver() const
{
	return Impl->Read<bool>([](const FRecord& Record) { return Record.bOver; });
}

bool FWebSocketTestServer::ClientClosed() const
{
	return Impl->Read<bool>([](const FRecord& Record) { return Record.bClientClosed; });
}

uint16_t FWebSocketTestServer::ClientCloseCode() const
{
	return Impl->Read<uint16_t>([](const FRecord& Record) { return Record.CloseCode; });
}

std::string FWebSocketTestServer::ClientCloseReason() const
{
	return Impl->Read<std::string>([](const FRecord& Record) { return Record.CloseReason; });
}

int FWebSocketTestServer::Sent() const
{
	return Impl->Read<int>([](const FRecord& Record) { return Record.Sent; });
}

void FWebSocketTestServer::SendText(std::string Text)
{
	Impl->OnNewest([Text = std::move(Text)](FSession& Session) mutable { Session.SendText(std::move(Text)); });
}

void FWebSocketTestServer::Close(uint16_t Code, std::string Reason)
{
	Impl->OnNewest([Code, Reason = std::move(Reason)](FSession& Session) mutable { Session.Close(Code, std::move(Reason)); });
}

void FWebSocketTestServer::Drop()
{
	Impl->OnNewest([](FSession& Session) { Session.Drop(); });
}
