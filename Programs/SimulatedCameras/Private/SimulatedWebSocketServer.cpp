/*
 * Runs a WebSocket server on one io_context thread that serves one client at a time. Accept takes
 * a TCP connection and ReadRequest reads one HTTP request from it. The request is then either
 * answered with an error status by Refuse or completed as a WebSocket handshake by Upgrade. After
 * that, Read loops over incoming messages, Enqueue and WriteNext drain an outbox one write at a
 * time, and ArmTick and WaitTick call OnTick at the owner's interval. Public methods run on other
 * threads: they read counters under StateMutex and post work onto Io, so Pending, Connection and
 * each connection's fields are touched only by the server thread. The paths here that end a
 * request or a connection call Accept again. FSimJsonObject builds a JSON object as text by
 * appending quoted names and their values.
 */
#include "SimulatedCameras/SimulatedWebSocketServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace
{
	/** Bounds the message log of a long run; later messages are still handled, just not kept. */
	constexpr std::size_t MaxRecordedMessages = 100000;
	/** 1 MiB: the cameras' peers send a few hundred bytes per message; anything near this is a fault. */
	constexpr std::size_t MaxMessageBytes = 1024 * 1024;
	/** A peer that does not finish an upgrade or answer a close frame in this time is stuck. */
	constexpr std::chrono::seconds HandshakeTimeout{2};
	/** How long CloseConnection and DropConnection wait for the server thread to drop the client. */
	constexpr std::chrono::milliseconds CloseWaitTimeout{3000};
	/** One HTTP request on its way to becoming a WebSocket connection or a refusal. */
	struct FSimWsPendingUpgrade
	{
		explicit FSimWsPendingUpgrade(asio::io_context& Io)
			: Socket(Io)
		{
		}

		tcp::socket Socket;
		beast::flat_buffer Buffer;
		// Kept here so Upgrade can hand the parsed request to the WebSocket handshake after the
		// socket has moved out.
		http::request<http::string_body> Request;
		// Lives in the shared struct because async_write reads it until its handler runs; the
		// handler's capture of Upgrade keeps it alive.
		http::response<http::string_body> Refusal;
	};

	/** How often SendTextsPaced looks whether its client is still there. */
	constexpr std::chrono::milliseconds PaceCheckInterval{100};

	/** One queued write: a text message, or the close frame that ends the outbox. */
	struct FSimWsOutgoing
	{
		// When true, Text is unused and Reason goes out in a close frame instead.
		bool bClose = false;
		std::string Text;
		websocket::close_reason Reason;
		/** Shared by the messages of one SendTexts call; its deleter runs OnGone once they are all gone. */
		std::shared_ptr<void> BatchToken;
	};

	/** The accepted client: its stream, its outbox and its tick timer. Touched by the server thread only. */
	struct FSimWsConnection
	{
		FSimWsConnection(tcp::socket&& InSocket, asio::io_context& Io)
			: Stream(std::move(InSocket))
			, TickTimer(Io)
		{
		}

		websocket::stream<tcp::socket> Stream;
		beast::flat_buffer ReadBuffer;
		std::deque<FSimWsOutgoing> Outbox;
		// True while a write or close is in flight; Enqueue starts WriteNext only when this is
		// false, so the stream never has two writes outstanding.
		bool bWriting = false;
		/** A close frame has been queued; later messages are dropped. */
		bool bCloseQueued = false;
		/** The upgrade has completed and the connection was counted as accepted. */
		bool bUpgraded = false;
		/** The connection has ended; its handlers do nothing more. */
		bool bEnded = false;
		asio::steady_timer TickTimer;
		/** Bumped on every re-arm, so a wait that was already due when cancelled does not tick twice. */
		std::uint64_t TickGeneration = 0;
	};
}

// Holds the server-thread side of the server; Owner is used for its counters, its log and its
// hooks.
struct FSimulatedWebSocketServer::FImpl
{
	explicit FImpl(FSimulatedWebSocketServer& InOwner)
		: Owner(InOwner)
		, Acceptor(Io)
	{
	}

	void Accept();
	void ReadRequest(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade);
	void Refuse(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade, http::status Status);
	void Upgrade(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade);
	void Read(const std::shared_ptr<FSimWsConnection>& Client);
	void Enqueue(FSimWsOutgoing&& Outgoing);
	void WriteNext(const std::shared_ptr<FSimWsConnection>& Client);
	void ArmTick(const std::shared_ptr<FSimWsConnection>& Client);
	void WaitTick(const std::shared_ptr<FSimWsConnection>& Client, std::uint64_t TickGeneration,
		std::chrono::nanoseconds Interval, FSimClock::time_point Due);
	// Takes its own reference for the same reason as EndConnection: Shutdown and DropConnection
	// pass Connection itself.
	void Drop(std::shared_ptr<FSimWsConnection> Client, bool bAbort);
	/** Takes its own reference: it resets Connection, which a caller may have passed. */
	void EndConnection(std::shared_ptr<FSimWsConnection> Client, const std::string& How);
	void Shutdown();

	FSimulatedWebSocketServer& Owner;
	asio::io_context Io;
	tcp::acceptor Acceptor;
	/** Keeps the io context running between connections until Stop. */
	std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> WorkGuard;
	std::thread Thread;

	// Set before the thread starts, or touched by the server thread only.
	std::string Path;
	// Set by Shutdown so the failed accepts and reads that closing the sockets causes do not start
	// a new Accept.
	bool bStopping = false;
	// The request being read, kept so Shutdown can close its socket; Upgrade clears it once the
	// socket has moved into a connection.
	std::shared_ptr<FSimWsPendingUpgrade> Pending;
	// Set before the handshake completes, so Shutdown and DropConnection can also reach a client
	// that is still upgrading.
	std::shared_ptr<FSimWsConnection> Connection;
};

void FSimulatedWebSocketServer::FImpl::Accept()
{
	if (bStopping)
	{
		return;
	}
	// The next client is taken only once the current one is gone, so clients are served one at a time.
	Pending = std::make_shared<FSimWsPendingUpgrade>(Io);
	// The handler holds its own copy of the pointer, so the socket outlives the wait even if
	// Shutdown resets Pending.
	Acceptor.async_accept(Pending->Socket, [this, Upgrade = Pending](const beast::error_code& Error)
	{
		if (Error)
		{
			if (!bStopping)
			{
				Owner.Log("accept failed: " + Error.message());
				// A failed accept that is not caused by stopping is logged and retried, so the
				// server keeps listening.
				Accept();
			}
			return;
		}
		// Disables Nagle's algorithm so each small message goes out at once instead of being held
		// back to coalesce.
		Upgrade->Socket.set_option(tcp::no_delay(true));
		ReadRequest(Upgrade);
	});
}

void FSimulatedWebSocketServer::FImpl::ReadRequest(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade)
{
	http::async_read(Upgrade->Socket, Upgrade->Buffer, Upgrade->Request,
		[this, Upgrade](const beast::error_code& Error, std::size_t)
	{
		if (Error)
		{
			beast::error_code Ignored;
			// The half-read socket is closed before the next Accept, so nothing stays open for a
			// request that never arrived whole.
			Upgrade->Socket.close(Ignored);
			if (!bStopping)
			{
				Owner.Log("no upgrade request: " + Error.message());
				Accept();
			}
			return;
		}
		const std::string Target(Upgrade->Request.target());
		{
			// Recorded before the path check, so refused requests show up here too.
			std::lock_guard Lock(Owner.StateMutex);
			Owner.LastRequestTarget = Target;
		}
		Owner.NotifyStateChanged();
		// An exact string match, so a query string or a trailing slash is refused: with Path
		// "/ws", "/ws?x=1" gets 404.
		if (Target != Path)
		{
			Owner.Log("refused request for " + Target + ": not found");
			Refuse(Upgrade, http::status::not_found);
		}
		else if (!websocket::is_upgrade(Upgrade->Request))
		{
			Owner.Log("refused request for " + Target + ": not a WebSocket upgrade");
			Refuse(Upgrade, http::status::bad_request);
		}
		else
		{
			this->Upgrade(Upgrade);
		}
	});
}

void FSimulatedWebSocketServer::FImpl::Refuse(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade, http::status Status)
{
	// The refusal answers in the request's own HTTP version.
	Upgrade->Refusal = http::response<http::string_body>(Status, Upgrade->Request.version());
	Upgrade->Refusal.set(http::field::content_type, "text/plain");
	Upgrade->Refusal.keep_alive(false);
	// The body is the reason phrase and a newline, e.g. "Not Found\n" for 404.
	Upgrade->Refusal.body() = std::string(http::obsolete_reason(Status)) + "\n";
	Upgrade->Refusal.prepare_payload();
	// A write error is ignored: the refusal is counted and the socket closed either way.
	http::async_write(Upgrade->Socket, Upgrade->Refusal, [this, Upgrade](const beast::error_code&, std::size_t)
	{
		beast::error_code Ignored;
		// Shutting down the send side before close lets the peer read the whole response before
		// the connection ends.
		Upgrade->Socket.shutdown(tcp::socket::shutdown_send, Ignored);
		Upgrade->Socket.close(Ignored);
		{
			std::lock_guard Lock(Owner.StateMutex);
			++Owner.RefusedCount;
		}
		Owner.NotifyStateChanged();
		Accept();
	});
}

void FSimulatedWebSocketServer::FImpl::Upgrade(const std::shared_ptr<FSimWsPendingUpgrade>& Upgrade)
{
	// The socket moves into the stream; the handler's capture of Upgrade keeps Request alive for
	// the handshake.
	auto Client = std::make_shared<FSimWsConnection>(std::move(Upgrade->Socket), Io);
	// From here on, Shutdown reaches this client through Connection, not Pending.
	Pending.reset();
	// The handshake timeout bounds both the upgrade and the later close handshake; with no idle
	// timeout and no pings, a silent client stays connected.
	websocket::stream_base::timeout Timeouts{};
	Timeouts.handshake_timeout = HandshakeTimeout;
	Timeouts.idle_timeout = websocket::stream_base::none();
	Timeouts.keep_alive_pings = false;
	Client->Stream.set_option(Timeouts);
	// A larger message fails the read, which ends the connection through Read's error path.
	Client->Stream.read_message_max(MaxMessageBytes);
	Connection = Client;
	Client->Stream.async_accept(Upgrade->Request, [this, Client, Upgrade](const beast::error_code& Error)
	{
		// Set when Shutdown or DropConnection ended the client while the handshake was pending.
		if (Client->bEnded)
		{
			return;
		}
		if (Error)
		{
			Owner.Log("upgrade failed: " + Error.message());
			// This path leaves bUpgraded false and never counts a connection or disconnect; it
			// ends the client by hand.
			Connection.reset();
			Client->bEnded = true;
			beast::error_code Ignored;
			Client->Stream.next_layer().close(Ignored);
			Accept();
			return;
		}
		// From here on, EndConnection counts a disconnect for this client and calls
		// OnClientDisconnected.
		Client->bUpgraded = true;
		{
			std::lock_guard Lock(Owner.StateMutex);
			Owner.bClientConnected = true;
			++Owner.ConnectionCount;
			// Stays at -1 until this client's own close frame arrives, so a code from an earlier
			// client is not mistaken for this one's.
			Owner.LastClientCloseCode = -1;
		}
		Owner.NotifyStateChanged();
		beast::error_code Ignored;
		// On error the endpoint stays default-constructed, so the log shows port 0.
		const tcp::endpoint Peer = Client->Stream.next_layer().remote_endpoint(Ignored);
		Owner.Log("client connected from port " + std::to_string(Peer.port()));
		Owner.OnClientConnected();
		ArmTick(Client);
		Read(Client);
	});
}

void FSimulatedWebSocketServer::FImpl::Read(const std::shared_ptr<FSimWsConnection>& Client)
{
	// Reads one whole message into ReadBuffer; the next read is started only from this handler, so
	// one read is outstanding at a time.
	Client->Stream.async_read(Client->ReadBuffer, [this, Client](const beast::error_code& Error, std::size_t)
	{
		if (Client->bEnded)
		{
			return;
		}
		if (Error)
		{
			// The "closed" error means a close frame completed the close handshake, from either
			// side; Code is then the client's close code, such as 1000.
			if (Error == websocket::error::closed)
			{
				const int Code = static_cast<int>(Client->Stream.reason().code);
				{
					std::lock_guard Lock(Owner.StateMutex);
					Owner.LastClientCloseCode = Code;
				}
				EndConnection(Client, "connection closed with code " + std::to_string(Code));
			}
			else
			{
				EndConnection(Client, "connection lost: " + Error.message());
			}
			return;
		}
		FSimWsMessage Message;
		// Binary messages are stored here too, as raw bytes.
		Message.Text = beast::buffers_to_string(Client->ReadBuffer.data());
		Message.bText = Client->Stream.got_text();
		Message.ArrivedAt = FSimClock::now();
		// Emptied so the next message does not start after this one's bytes.
		Client->ReadBuffer.consume(Client->ReadBuffer.size());
		{
			std::lock_guard Lock(Owner.StateMutex);
			// Past the cap, messages are still passed to the hooks but no longer stored.
			if (Owner.ReceivedMessages.size() < MaxRecordedMessages)
			{
				Owner.ReceivedMessages.push_back(Message);
			}
		}
		Owner.NotifyStateChanged();
		if (Message.bText)
		{
			Owner.OnTextMessage(Message.Text);
		}
		else
		{
			Owner.Log("binary message of " + std::to_string(Message.Text.size()) + " bytes ignored");
		}
		// Checked again because the hook just ran and may have ended the client.
		if (!Client->bEnded)
		{
			Read(Client);
		}
	});
}

void FSimulatedWebSocketServer::FImpl::Enqueue(FSimWsOutgoing&& Outgoing)
{
	// A local copy keeps the client alive even if a step below resets Connection.
	const std::shared_ptr<FSimWsConnection> Client = Connection;
	// Messages for no client, an ended one, or one already being closed are dropped without
	// notice; SendText has already returned true for them.
	if (!Client || Client->bEnded || Client->bCloseQueued)
	{
		return;
	}
	// Only a close item sets this, so anything enqueued after a close is refused.
	Client->bCloseQueued = Outgoing.bClose;
	Client->Outbox.push_back(std::move(Outgoing));
	if (!Client->bWriting)
	{
		WriteNext(Client);
	}
}

void FSimulatedWebSocketServer::FImpl::WriteNext(const std::shared_ptr<FSimWsConnection>& Client)
{
	if (Client->bEnded || Client->Outbox.empty())
	{
		Client->bWriting = false;
		return;
	}
	Client->bWriting = true;
	FSimWsOutgoing& Next = Client->Outbox.front();
	if (Next.bClose)
	{
		// The read that is pending ends with "closed" once the client has answered the close frame.
		Client->Stream.async_close(Next.Reason, [this, Client](const beast::error_code& Error)
		{
			// Drops the close item, which ends this outbox; messages after it were never let in.
			Client->Outbox.clear();
			Client->bWriting = false;
			if (Error && !Client->bEnded)
			{
				EndConnection(Client, "close handshake failed: " + Error.message());
			}
		});
		return;
	}
	Client->Stream.text(true);
	// The buffer points into the outbox's front item; std::deque push_back keeps references to
	// existing elements valid, so later Enqueue calls do not move it.
	Client->Stream.async_write(asio::buffer(Next.Text), [this, Client](const beast::error_code& Error, std::size_t)
	{
		if (Client->bEnded)
		{
			return;
		}
		if (Error)
		{
			// Dropping the unsent messages also drops their BatchTokens, so OnGone runs for
			// batches that were never fully written.
			Client->Outbox.clear();
			Client->bWriting = false;
			EndConnection(Client, "write failed: " + Error.message());
			return;
		}
		// Popping releases this message's BatchToken; when the last message of a batch goes, its
		// OnGone runs.
		Client->Outbox.pop_front();
		{
			std::lock_guard Lock(Owner.StateMutex);
			++Owner.MessagesSent;
		}
		Owner.NotifyStateChanged();
		WriteNext(Client);
	});
}

void FSimulatedWebSocketServer::FImpl::ArmTick(const std::shared_ptr<FSimWsConnection>& Client)
{
	// The generation is bumped before cancel, so a wait that was already due and completes without
	// error still sees a stale generation and stops.
	const std::uint64_t TickGeneration = ++Client->TickGeneration;
	Client->TickTimer.cancel();
	const std::chrono::nanoseconds Interval = Owner.GetTickInterval();
	// A zero or negative interval leaves ticks off until the next ArmTick.
	if (Client->bEnded || Interval.count() <= 0)
	{
		return;
	}
	// Due is a fixed schedule point rather than a delay, so OnTick's run time does not shift later
	// ticks.
	WaitTick(Client, TickGeneration, Interval, FSimClock::now() + Interval);
}

void FSimulatedWebSocketServer::FImpl::WaitTick(const std::shared_ptr<FSimWsConnection>& Client,
	std::uint64_t TickGeneration, std::chrono::nanoseconds Interval, FSimClock::time_point Due)
{
	Client->TickTimer.expires_at(Due);
	Client->TickTimer.async_wait([this, Client, TickGeneration, Interval, Due](const beast::error_code& Error)
	{
		// A cancelled wait reports operation_aborted and stops the chain here.
		if (Error || Client->bEnded || TickGeneration != Client->TickGeneration)
		{
			return;
		}
		Owner.OnTick();
		// Checked again because OnTick ran in between and may have ended the client or re-armed.
		if (Client->bEnded || TickGeneration != Client->TickGeneration)
		{
			return;
		}
		// After a stall, carry on at the rate rather than firing the missed ticks in a burst.
		const FSimClock::time_point Now = FSimClock::now();
		// With a 100 ms interval and Due at 1000 ms, Now at 1050 gives 1100. Now at 1250 gives
		// 1350, skipping the 1100 and 1200 ticks.
		const FSimClock::time_point NextDue = Due + Interval <= Now ? Now + Interval : Due + Interval;
		WaitTick(Client, TickGeneration, Interval, NextDue);
	});
}

void FSimulatedWebSocketServer::FImpl::Drop(std::shared_ptr<FSimWsConnection> Client, bool bAbort)
{
	tcp::socket& Socket = Client->Stream.next_layer();
	beast::error_code Ignored;
	if (bAbort)
	{
		// A zero linger time makes close send a reset instead of a FIN.
		Socket.set_option(asio::socket_base::linger(true, 0), Ignored);
	}
	Socket.close(Ignored);
	EndConnection(Client, bAbort ? "connection reset" : "connection closed by the server");
}

void FSimulatedWebSocketServer::FImpl::EndConnection(std::shared_ptr<FSimWsConnection> Client, const std::string& How)
{
	// Makes ending idempotent, since a close, a failed write and a lost read can each report the
	// same end.
	if (Client->bEnded)
	{
		return;
	}
	Client->bEnded = true;
	Client->TickTimer.cancel();
	beast::error_code Ignored;
	Client->Stream.next_layer().close(Ignored);
	// Only the current client is cleared; an older one ending late leaves a newer Connection
	// alone.
	if (Connection == Client)
	{
		Connection.reset();
	}
	// A client that never finished its handshake was not counted as connected, so it is not
	// counted as disconnected either.
	if (Client->bUpgraded)
	{
		{
			std::lock_guard Lock(Owner.StateMutex);
			Owner.bClientConnected = false;
			++Owner.DisconnectCount;
		}
		Owner.NotifyStateChanged();
		Owner.Log(How);
		Owner.OnClientDisconnected();
	}
	// Starts taking the next client; once bStopping is set, Accept returns at once.
	Accept();
}

void FSimulatedWebSocketServer::FImpl::Shutdown()
{
	// Runs on the server thread by way of Stop's post, so it can touch Pending and Connection.
	bStopping = true;
	beast::error_code Ignored;
	Acceptor.close(Ignored);
	if (Pending)
	{
		Pending->Socket.close(Ignored);
		Pending.reset();
	}
	if (Connection)
	{
		Drop(Connection, false);
	}
	// The aborted operations finish, then run() returns.
	WorkGuard.reset();
}

FSimulatedWebSocketServer::FSimulatedWebSocketServer()
	: Impl(std::make_unique<FImpl>(*this))
{
}

FSimulatedWebSocketServer::~FSimulatedWebSocketServer()
{
	// Derived cameras stop in their own destructors, before their hooks go away; this is the fallback.
	Stop();
}

bool FSimulatedWebSocketServer::Start(const std::string& InAddress, std::uint16_t InPort, const std::string& InPath)
{
	// A running server refuses a second Start.
	if (Impl->Thread.joinable())
	{
		return false;
	}
	beast::error_code Error;
	// Text that is not an IP address fails here, before the acceptor is touched.
	const asio::ip::address BindAddress = asio::ip::make_address(InAddress, Error);
	if (Error)
	{
		return false;
	}
	const tcp::endpoint Endpoint(BindAddress, InPort);
	Impl->Acceptor.open(Endpoint.protocol(), Error);
	// Lets a test restart a camera on the port it just used while old connections sit in TIME_WAIT.
	if (!Error)
	{
		Impl->Acceptor.set_option(asio::socket_base::reuse_address(true), Error);
	}
	if (!Error)
	{
		Impl->Acceptor.bind(Endpoint, Error);
	}
	if (!Error)
	{
		Impl->Acceptor.listen(asio::socket_base::max_listen_connections, Error);
	}
	if (Error)
	{
		beast::error_code Ignored;
		// Closing after a failed step leaves the acceptor ready for another Start.
		Impl->Acceptor.close(Ignored);
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		Address = InAddress;
		// With port 0 the system picks a free port; the port stored here is the real one.
		Port = Impl->Acceptor.local_endpoint().port();
	}
	Impl->Path = InPath;
	Impl->bStopping = false;
	// Needed after a Stop, because run() has returned and the context is marked stopped.
	Impl->Io.restart();
	// Keeps run() from returning while no operation is pending, such as between clients.
	Impl->WorkGuard = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(Impl->Io.get_executor());
	// Queued before the thread starts; the accept only progresses once run() is called.
	Impl->Accept();
	Impl->Thread = std::thread([this] { Impl->Io.run(); });
	return true;
}

void FSimulatedWebSocketServer::Stop()
{
	if (!Impl->Thread.joinable())
	{
		return;
	}
	// Shutdown runs on the server thread; join returns once the aborted operations have finished
	// and run() has returned.
	asio::post(Impl->Io, [this] { Impl->Shutdown(); });
	Impl->Thread.join();
}

std::string FSimulatedWebSocketServer::GetAddress() const
{
	std::lock_guard Lock(StateMutex);
	return Address;
}

std::uint16_t FSimulatedWebSocketServer::GetPort() const
{
	std::lock_guard Lock(StateMutex);
	return Port;
}

bool FSimulatedWebSocketServer::IsClientConnected() const
{
	std::lock_guard Lock(StateMutex);
	return bClientConnected;
}

int FSimulatedWebSocketServer::GetConnectionCount() const
{
	std::lock_guard Lock(StateMutex);
	return ConnectionCount;
}

int FSimulatedWebSocketServer::GetDisconnectCount() const
{
	std::lock_guard Lock(StateMutex);
	return DisconnectCount;
}

int FSimulatedWebSocketServer::GetRefusedCount() const
{
	std::lock_guard Lock(StateMutex);
	return RefusedCount;
}

std::string FSimulatedWebSocketServer::GetLastRequestTarget() const
{
	std::lock_guard Lock(StateMutex);
	return LastRequestTarget;
}

int FSimulatedWebSocketServer::GetLastClientCloseCode() const
{
	std::lock_guard Lock(StateMutex);
	return LastClientCloseCode;
}

bool FSimulatedWebSocketServer::SendText(const std::string& Text)
{
	if (!IsClientConnected())
	{
		return false;
	}
	// The text is copied into the posted task; true means only that the message was queued, not
	// that it was sent.
	asio::post(Impl->Io, [this, Text] { Impl->Enqueue(FSimWsOutgoing{false, Text, {}, {}}); });
	return true;
}

bool FSimulatedWebSocketServer::SendTexts(std::vector<std::string> Texts, std::function<void()> OnGone)
{
	std::shared_ptr<void> Token;
	if (OnGone)
	{
		// A shared_ptr built from nullptr with a deleter still calls that deleter once the last
		// copy is destroyed, so OnGone fires when no message of the batch is left.
		Token = std::shared_ptr<void>(nullptr, [OnGone = std::move(OnGone)](void*) { OnGone(); });
	}
	if (!IsClientConnected())
	{
		// Returning here destroys the only Token, so OnGone runs at once.
		return false;
	}
	// Each message gets a copy of Token; with an empty Texts, OnGone runs once the posted task is
	// destroyed.
	asio::post(Impl->Io, [this, Texts = std::move(Texts), Token = std::move(Token)]() mutable
	{
		for (std::string& Text : Texts)
		{
			Impl->Enqueue(FSimWsOutgoing{false, std::move(Text), {}, Token});
		}
	});
	return true;
}

bool FSimulatedWebSocketServer::SendTextsPaced(std::vector<std::string> Texts)
{
	std::uint64_t Batch = 0;
	{
		std::lock_guard Lock(PaceMutex);
		// Batches are numbered from 1 in call order.
		Batch = ++PacedBatchesQueued;
	}
	const bool bQueued = SendTexts(std::move(Texts), [this]
	{
		{
			std::lock_guard Lock(PaceMutex);
			++PacedBatchesGone;
		}
		PaceChanged.notify_all();
	});
	std::unique_lock Lock(PaceMutex);
	// Waits until the previous batch has been written or dropped: call 1 returns at once, and call
	// 2 waits for batch 1. The caller therefore stays at most one batch ahead of the writes.
	while (bQueued && PacedBatchesGone + 1 < Batch)
	{
		// On each 100 ms timeout, the connection is checked, so a vanished client does not leave
		// the caller waiting forever.
		if (!PaceChanged.wait_for(Lock, PaceCheckInterval, [&] { return PacedBatchesGone + 1 >= Batch; }))
		{
			// PaceMutex is released while IsClientConnected takes StateMutex, so this thread never
			// holds both at once.
			Lock.unlock();
			const bool bConnected = IsClientConnected();
			Lock.lock();
			if (!bConnected)
			{
				// Returns false even though the batch may still sit in the outbox.
				return false;
			}
		}
	}
	return bQueued;
}

std::uint64_t FSimulatedWebSocketServer::GetMessagesSent() const
{
	std::lock_guard Lock(StateMutex);
	return MessagesSent;
}

bool FSimulatedWebSocketServer::CloseConnection(std::uint16_t Code, const std::string& Reason)
{
	int Target = 0;
	{
		std::lock_guard Lock(StateMutex);
		if (!bClientConnected)
		{
			return true;
		}
		// DisconnectCount reaching ConnectionCount means this connection has ended: for the third
		// client, 3 connections and 2 disconnects, the wait is for 3.
		Target = ConnectionCount;
	}
	websocket::close_reason CloseReason(Code);
	CloseReason.reason = Reason;
	asio::post(Impl->Io, [this, CloseReason] { Impl->Enqueue(FSimWsOutgoing{true, {}, CloseReason, {}}); });
	// Returns false when the client has not gone within CloseWaitTimeout.
	return WaitFor([this, Target] { return GetDisconnectCount() >= Target; }, CloseWaitTimeout);
}

bool FSimulatedWebSocketServer::DropConnection()
{
	int Target = 0;
	{
		std::lock_guard Lock(StateMutex);
		if (!bClientConnected)
		{
			return true;
		}
		Target = ConnectionCount;
	}
	asio::post(Impl->Io, [this]
	{
		// The client may already have gone by the time this task runs.
		if (Impl->Connection)
		{
			Impl->Drop(Impl->Connection, true);
		}
	});
	return WaitFor([this, Target] { return GetDisconnectCount() >= Target; }, CloseWaitTimeout);
}

std::vector<FSimWsMessage> FSimulatedWebSocketServer::GetReceivedMessages() const
{
	std::lock_guard Lock(StateMutex);
	return ReceivedMessages;
}

std::size_t FSimulatedWebSocketServer::GetReceivedCount() const
{
	std::lock_guard Lock(StateMutex);
	return ReceivedMessages.size();
}

void FSimulatedWebSocketServer::WakeServerThread()
{
	asio::post(Impl->Io, [this]
	{
		if (Impl->Connection)
		{
			// Re-arming reads GetTickInterval anew and restarts the schedule from now.
			Impl->ArmTick(Impl->Connection);
		}
	});
}

FSimJsonObject& FSimJsonObject::String(std::string_view Name, std::string_view Value)
{
	return Member(Name, Quote(Value));
}

FSimJsonObject& FSimJsonObject::Number(std::string_view Name, double Value)
{
	// JSON has no NaN or infinity, so those values are written as null.
	if (!std::isfinite(Value))
	{
		return Member(Name, "null");
	}
	char Text[32];
	// to_chars with no format writes the shortest text that reads back as the same double, e.g.
	// 0.1 becomes "0.1"; Result.ptr marks its end.
	const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value);
	return Member(Name, std::string_view(Text, static_cast<std::size_t>(Result.ptr - Text)));
}

FSimJsonObject& FSimJsonObject::Integer(std::string_view Name, std::int64_t Value)
{
	return Member(Name, std::to_string(Value));
}

FSimJsonObject& FSimJsonObject::Bool(std::string_view Name, bool bValue)
{
	return Member(Name, bValue ? "true" : "false");
}

FSimJsonObject& FSimJsonObject::Raw(std::string_view Name, std::string_view Json)
{
	// The text is inserted as it is, so the caller must pass valid JSON.
	return Member(Name, Json);
}

FSimJsonObject& FSimJsonObject::Object(std::string_view Name, const FSimJsonObject& Value)
{
	return Member(Name, Value.ToString());
}

std::string FSimJsonObject::ToString() const
{
	// An object with no members gives "{}".
	return "{" + Members + "}";
}

std::string FSimJsonObject::Quote(std::string_view Value)
{
	std::string Text = "\"";
	for (const char Character : Value)
	{
		switch (Character)
		{
		case '"': Text += "\\\""; break;
		case '\\': Text += "\\\\"; break;
		case '\n': Text += "\\n"; break;
		case '\r': Text += "\\r"; break;
		case '\t': Text += "\\t"; break;
		default:
			if (static_cast<unsigned char>(Character) < 0x20)
			{
				char Escape[8];
				std::snprintf(Escape, sizeof(Escape), "\\u%04x", static_cast<unsigned>(Character));
				Text += Escape;
			}
			else
			{
				Text += Character;
			}
		}
	}
	return Text + "\"";
}

FSimJsonObject& FSimJsonObject::Member(std::string_view Name, std::string_view Json)
{
	// A comma goes before each member except the first.
	if (!Members.empty())
	{
		Members += ",";
	}
	Members += Quote(Name);
	Members += ":";
	Members += Json;
	return *this;
}
