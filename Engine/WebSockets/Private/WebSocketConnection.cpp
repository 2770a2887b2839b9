/*
 * Runs one WebSocket connection on the network thread. Start parses the URL and posts the resolve;
 * each completion handler (OnResolved, OnTcpConnected, OnHandshake) then starts the next step or
 * ends the connection through Finish. Once the connection is open, a read loop (StartRead, OnRead)
 * and a one-at-a-time write pump (PumpWrites, OnWritten) run side by side. Other threads feed the
 * pump through QueueMessage and RequestClose, which append under Mutex and post PumpWrites. Every
 * handler holds a shared_ptr to the connection and returns early once bFinished is set, so
 * Teardown makes pending operations end without a report, and the game thread drains the
 * EventMutex-guarded queue with TakeEvents.
 */
#include "WebSocketConnection.h"

#include "WebSocketNetwork.h"

#include "Containers/StringConv.h"
#include "Misc/EngineLoopStandIn.h"
#include "WebSocketsBoost.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace WebSocketConnectionPrivate
{
	namespace beast = boost::beast;
	namespace websocket = boost::beast::websocket;

	constexpr const char* SuccessfulCloseReason = "Successfully closed connection to our peer";
	constexpr const char* PeerGaveNoReason = "Peer did not specify a reason for initiating the closing";
	constexpr const char* TextTooLargeReason = "Received text message exceeded memory limit";

	constexpr uint16 NormalClosure = 1000;
	/** Reported when the peer's close frame carries no status code. */
	constexpr uint16 NoStatusReceived = 1005;
	constexpr uint16 AbnormalClosure = 1006;
	constexpr uint16 MessageTooBig = 1009;

	/** Time to open the TCP connection; the upgrade then runs under Beast's client handshake timeout. */
	constexpr std::chrono::seconds ConnectTimeout{30};
	/** Read granularity: how far a text message can grow past the limit before it is noticed. */
	constexpr size_t ReadChunkSize = 64 * 1024;
	/** A close frame's reason is at most 123 bytes. */
	constexpr size_t MaxCloseReasonBytes = 123;

	std::string Lowercase(std::string Text)
	{
		std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return char(std::tolower(C)); });
		return Text;
	}

	/** Cuts Reason to what a close frame holds, without splitting a UTF-8 sequence. */
	std::string FitCloseReason(std::string Reason)
	{
		// Reason[Length] is the first byte to be cut; while it is a UTF-8 continuation byte
		// (10xxxxxx), the cut moves left onto its lead byte. Example: 130 bytes with a two-byte
		// character at 122–123: byte 123 is a continuation, Length drops to 122, byte 122 is a
		// lead byte, so 122 bytes are kept.
		if (Reason.size() > MaxCloseReasonBytes)
		{
			size_t Length = MaxCloseReasonBytes;
			while (Length > 0 && (static_cast<unsigned char>(Reason[Length]) & 0xC0) == 0x80)
			{
				--Length;
			}
			Reason.resize(Length);
		}
		return Reason;
	}

	std::string DescribeConnectError(const boost::system::error_code& Error)
	{
		// A timeout from the connect deadline or from the stream's handshake timeout gets a fixed
		// text; every other error uses its system message.
		if (Error == beast::error::timeout)
		{
			return "Connection timed out";
		}
		return Error.message();
	}
}

bool ParseWebSocketUrl(const std::string& Url, FWebSocketAddress& OutAddress, std::string& OutError)
{
	using namespace WebSocketConnectionPrivate;

	const size_t SchemeEnd = Url.find("://");
	if (SchemeEnd == std::string::npos)
	{
		OutError = "Bad URL";
		return false;
	}
	const std::string Scheme = Lowercase(Url.substr(0, SchemeEnd));
	// Secure schemes are recognised only to give a clearer error; ws is the only scheme that
	// passes.
	if (Scheme == "wss" || Scheme == "wss+insecure")
	{
		OutError = "Bad protocol '" + Scheme + "'. This build connects over 'ws' only";
		return false;
	}
	if (Scheme != "ws")
	{
		OutError = "Bad protocol '" + Scheme + "'. Use either 'ws', 'wss', or 'wss+insecure'";
		return false;
	}

	const size_t AuthorityStart = SchemeEnd + 3;
	const size_t AuthorityEnd = std::min(Url.find_first_of("/?#", AuthorityStart), Url.size());
	const std::string Authority = Url.substr(AuthorityStart, AuthorityEnd - AuthorityStart);
	std::string Target = Url.substr(AuthorityEnd);
	Target = Target.substr(0, Target.find('#'));
	if (Target.empty() || Target[0] != '/')
	{
		Target.insert(Target.begin(), '/');
	}

	std::string Host;
	std::string Port = "80";
	size_t PortSeparator = std::string::npos;
	// A bracketed IPv6 literal keeps its colons inside the brackets; the host is stored without
	// them, so the example gives host "::1" and port "8080".
	if (!Authority.empty() && Authority[0] == '[')
	{
		const size_t Bracket = Authority.find(']');
		if (Bracket == std::string::npos)
		{
			OutError = "Bad URL";
			return false;
		}
		Host = Authority.substr(1, Bracket - 1);
		if (Bracket + 1 < Authority.size())
		{
			if (Authority[Bracket + 1] != ':')
			{
				OutError = "Bad URL";
				return false;
			}
			PortSeparator = Bracket + 1;
		}
	}
	else
	{
		// Without brackets, the last colon separates the port; with no colon, rfind gives npos,
		// substr takes the whole authority as host, and the port stays "80".
		PortSeparator = Authority.rfind(':');
		Host = Authority.substr(0, PortSeparator);
	}
	if (PortSeparator != std::string::npos)
	{
		Port = Authority.substr(PortSeparator + 1);
		// At most five digits keeps stoi within int range; the range check then rejects 0 and
		// values above 65535. An empty port after a colon fails too.
		const bool bDigits = !Port.empty() && Port.size() <= 5
			&& std::all_of(Port.begin(), Port.end(), [](unsigned char C) { return std::isdigit(C) != 0; });
		if (!bDigits || std::stoi(Port) < 1 || std::stoi(Port) > 65535)
		{
			OutError = "Bad URL";
			return false;
		}
	}
	if (Host.empty())
	{
		OutError = "Bad URL";
		return false;
	}

	OutAddress.Host = Host;
	OutAddress.Port = Port;
	// Here a host containing ':' can only be an IPv6 literal, so it gets its brackets back for the
	// Host header; the port is left out when its text is exactly "80".
	const std::string HostForHeader = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
	OutAddress.HostHeader = Port == "80" ? HostForHeader : HostForHeader + ":" + Port;
	OutAddress.Target = Target;
	return true;
}

FWebSocketConnection::FWebSocketConnection(std::shared_ptr<FWebSocketNetwork> InNetwork, std::string InUrl,
	std::vector<std::string> InProtocols, std::vector<std::pair<std::string, std::string>> InUpgradeHeaders)
	: Network(MoveTemp(InNetwork))
	, Url(MoveTemp(InUrl))
	, Protocols(MoveTemp(InProtocols))
	, UpgradeHeaders(MoveTemp(InUpgradeHeaders))
	, Resolver(Network->GetContext())
	, Stream(Network->GetContext())
{
}

FWebSocketConnection::~FWebSocketConnection() = default;

void FWebSocketConnection::Start(bool bInWantsMessages, bool bInWantsRawMessages)
{
	bWantsMessages = bInWantsMessages;
	bWantsRawMessages = bInWantsRawMessages;
	bStarted = true;
	{
		// Drops messages and any close asked for before Start.
		std::lock_guard<std::mutex> Lock(Mutex);
		Outgoing.clear();
		RequestedClose.reset();
	}

	FWebSocketAddress ParsedAddress;
	std::string Error;
	// A bad URL ends the connection at once with a ConnectionError event; nothing is registered or
	// posted, so no network work runs for it.
	if (!ParseWebSocketUrl(Url, ParsedAddress, Error))
	{
		FWebSocketEvent Event;
		Event.Type = EWebSocketEventType::ConnectionError;
		Event.Payload = MoveTemp(Error);
		PushEvent(MoveTemp(Event));
		return;
	}

	std::shared_ptr<FWebSocketConnection> Self = shared_from_this();
	// Registered before the Post so that Stop can reach it; once Stop has begun, Post drops the
	// resolve and no event is ever queued.
	Network->Register(Self);
	Network->Post([Self, ParsedAddress = MoveTemp(ParsedAddress)]() mutable
	{
		// Abandon or Stop may have torn the connection down before this runs; Address is written
		// only here, on the network thread.
		if (Self->bFinished)
		{
			return;
		}
		Self->Address = MoveTemp(ParsedAddress);
		Self->Resolver.async_resolve(Self->Address.Host, Self->Address.Port,
			[Self](const boost::system::error_code& Error, boost::asio::ip::tcp::resolver::results_type Results)
			{
				Self->OnResolved(Error, MoveTemp(Results));
			});
	});
}

std::deque<FWebSocketEvent> FWebSocketConnection::TakeEvents()
{
	std::deque<FWebSocketEvent> Taken;
	std::lock_guard<std::mutex> Lock(EventMutex);
	// Swapping under the lock hands over the whole queue and leaves it empty, so each event is
	// taken once.
	Taken.swap(Events);
	return Taken;
}

void FWebSocketConnection::QueueMessage(std::string Data, bool bIsBinary)
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Only queued here: PumpWrites does nothing until the handshake succeeds, and OnHandshake
		// then pumps whatever was queued before.
		Outgoing.push_back(FOutgoingMessage{MoveTemp(Data), bIsBinary});
	}
	Network->Post([Self = shared_from_this()] { Self->PumpWrites(); });
}

bool FWebSocketConnection::RequestClose(int32 Code, std::string Reason)
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Only the first close request counts; the code and reason of later ones are discarded.
		if (RequestedClose)
		{
			return false;
		}
		RequestedClose = FCloseFrame{uint16(Code), WebSocketConnectionPrivate::FitCloseReason(MoveTemp(Reason)), false};
	}
	// A close takes its turn before any message still waiting to be written.
	Network->Post([Self = shared_from_this()] { Self->PumpWrites(); });
	return true;
}

void FWebSocketConnection::Abandon()
{
	// Teardown without Finish: bFinished is set before any cancelled handler runs, so no last
	// event is queued.
	Network->Post([Self = shared_from_this()] { Self->Teardown(); });
}

void FWebSocketConnection::Teardown()
{
	// Set first, so every handler cancelled below completes with an error and returns at its
	// bFinished check instead of reporting it.
	bFinished = true;
	Resolver.cancel();
	// Without timeouts the stream stops its timer: a close handshake under way would otherwise keep the
	// network thread busy (and the module's shutdown waiting) until the handshake's timeout.
	Stream.set_option(boost::beast::websocket::stream_base::timeout{
		boost::beast::websocket::stream_base::none(), boost::beast::websocket::stream_base::none(), false});
	boost::beast::get_lowest_layer(Stream).close();
}

bool FWebSocketConnection::IsCloseRequested()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return RequestedClose.has_value();
}

void FWebSocketConnection::OnResolved(const boost::system::error_code& Error, boost::asio::ip::tcp::resolver::results_type Results)
{
	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		// Failures before the upgrade carry status 0 and end as ConnectionError, not Closed.
		Finish(EWebSocketFinish::ConnectionError, 0, WebSocketConnectionPrivate::DescribeConnectError(Error), false);
		return;
	}
	boost::beast::tcp_stream& Tcp = boost::beast::get_lowest_layer(Stream);
	// This deadline covers only the TCP connect; OnTcpConnected lifts it before the upgrade
	// starts.
	Tcp.expires_after(WebSocketConnectionPrivate::ConnectTimeout);
	Tcp.async_connect(Results,
		[Self = shared_from_this()](const boost::system::error_code& ConnectError, const boost::asio::ip::tcp::endpoint&)
		{
			Self->OnTcpConnected(ConnectError);
		});
}

void FWebSocketConnection::OnTcpConnected(const boost::system::error_code& Error)
{
	namespace websocket = boost::beast::websocket;

	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		Finish(EWebSocketFinish::ConnectionError, 0, WebSocketConnectionPrivate::DescribeConnectError(Error), false);
		return;
	}

	// The tcp_stream deadline is removed because, from here on, the WebSocket stream's own
	// suggested client timeouts govern the handshake and the connection.
	boost::beast::get_lowest_layer(Stream).expires_never();
	Stream.set_option(websocket::stream_base::timeout::suggested(boost::beast::role_type::client));
	std::string ProtocolList;
	for (const std::string& Protocol : Protocols)
	{
		// Protocols are joined with ", ", so {"a", "b"} gives "a, b"; with none, no
		// Sec-WebSocket-Protocol header is sent.
		ProtocolList += (ProtocolList.empty() ? "" : ", ") + Protocol;
	}
	Stream.set_option(websocket::stream_base::decorator(
		[ProtocolList, Headers = UpgradeHeaders](websocket::request_type& Request)
		{
			if (!ProtocolList.empty())
			{
				Request.set(boost::beast::http::field::sec_websocket_protocol, ProtocolList);
			}
			for (const std::pair<std::string, std::string>& Header : Headers)
			{
				// set replaces any field of the same name, so an upgrade header named
				// Sec-WebSocket-Protocol overrides the joined list.
				Request.set(Header.first, Header.second);
			}
		}));
	Stream.async_handshake(Address.HostHeader, Address.Target,
		[Self = shared_from_this()](const boost::system::error_code& HandshakeError) { Self->OnHandshake(HandshakeError); });
}

void FWebSocketConnection::OnHandshake(const boost::system::error_code& Error)
{
	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		Finish(EWebSocketFinish::ConnectionError, 0, WebSocketConnectionPrivate::DescribeConnectError(Error), false);
		return;
	}

	// bOpen lets PumpWrites write. Connected is queued before the read loop can queue any message,
	// which keeps the event order TakeEvents promises.
	bOpen = true;
	FWebSocketEvent Event;
	Event.Type = EWebSocketEventType::Connected;
	PushEvent(MoveTemp(Event));

	StartRead();
	// Sends what was queued, or the close asked for, while the connection was being made.
	PumpWrites();
}

void FWebSocketConnection::StartRead()
{
	// Each read appends at most ReadChunkSize bytes of the current message to ReadBuffer, which
	// grows across reads until the message is done.
	Stream.async_read_some(ReadBuffer, WebSocketConnectionPrivate::ReadChunkSize,
		[Self = shared_from_this()](const boost::system::error_code& Error, size_t BytesRead) { Self->OnRead(Error, BytesRead); });
}

void FWebSocketConnection::OnRead(const boost::system::error_code& Error, size_t BytesRead)
{
	using namespace WebSocketConnectionPrivate;

	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		if (bClosing)
		{
			// Our close handshake is under way: its completion says how the connection ended.
			return;
		}
		if (Error == websocket::error::closed)
		{
			// The peer closed; Beast has answered its close frame already.
			const websocket::close_reason& PeerClose = Stream.reason();
			// A close frame without a status code is reported as 1005 and an empty reason as the
			// fixed text; the close counts as clean.
			const uint16 Code = PeerClose.code != websocket::close_code::none ? uint16(PeerClose.code) : NoStatusReceived;
			std::string Reason(PeerClose.reason.data(), PeerClose.reason.size());
			Finish(EWebSocketFinish::Closed, Code, Reason.empty() ? std::string(PeerGaveNoReason) : MoveTemp(Reason), true);
		}
		else
		{
			// Any other read failure ends the connection as Closed with 1006, not clean.
			Finish(EWebSocketFinish::Closed, AbnormalClosure, Error.message(), false);
		}
		return;
	}
	if (bClosing)
	{
		// The close handshake reads (and drops) whatever comes before the peer's close frame.
		return;
	}

	// Checked after each chunk, so a text message is caught once it passes 1 MiB, having gone at
	// most ReadChunkSize bytes past the limit; binary messages are not limited here.
	if (Stream.got_text() && ReadBuffer.size() > TextMessageMemoryLimit)
	{
		ReadBuffer.clear();
		// Goes straight into PendingClose, ahead of any user request. No new read is started
		// because the close handshake reads on its own. If a write is in flight, OnWritten's pump
		// sends the close.
		PendingClose = FCloseFrame{MessageTooBig, TextTooLargeReason, true};
		PumpWrites();
		return;
	}

	if (Stream.is_message_done())
	{
		const bool bBinary = Stream.got_binary();
		// A message that arrives after a close was asked for is dropped. A text message is kept
		// only when someone listens as text or as bytes; a binary message is always kept
		// otherwise.
		if (!IsCloseRequested() && (bBinary || bWantsMessages || bWantsRawMessages))
		{
			FWebSocketEvent Event;
			Event.Type = EWebSocketEventType::Message;
			Event.bIsBinary = bBinary;
			const auto Bytes = ReadBuffer.cdata();
			if (!bBinary && bWantsMessages)
			{
				// As the engine's service thread does: the game thread gets the text ready to raise.
				const FUTF8ToTCHAR Converted(static_cast<const ANSICHAR*>(Bytes.data()), int32(Bytes.size()));
				Event.Text = FString(Converted.Length(), Converted.Get());
			}
			if (bBinary || bWantsRawMessages)
			{
				Event.Payload.assign(static_cast<const char*>(Bytes.data()), Bytes.size());
			}
			PushEvent(MoveTemp(Event));
		}
		// Cleared whether or not the message was queued, so the next message starts from an empty
		// buffer.
		ReadBuffer.clear();
	}
	StartRead();
}

void FWebSocketConnection::PumpWrites()
{
	// Allows one write at a time, only once the connection is open, and never during or after the
	// close.
	if (!bOpen || bFinished || bClosing || bWriteInFlight)
	{
		return;
	}

	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// A requested close is promoted only when no close, such as the 1009 one, is pending
		// already. It is taken before Outgoing, so messages still queued are never written.
		if (!PendingClose && RequestedClose)
		{
			PendingClose = RequestedClose;
		}
		if (!PendingClose)
		{
			if (Outgoing.empty())
			{
				return;
			}
			// CurrentWrite keeps the bytes alive until async_write completes, since the buffer
			// passed to it only points at them.
			CurrentWrite = MoveTemp(Outgoing.front());
			Outgoing.pop_front();
		}
	}

	if (PendingClose)
	{
		bClosing = true;
		// Remembered so that OnCloseHandshake reports 1009 instead of 1000 when the handshake
		// succeeds.
		bMessageTooLargeClose = PendingClose->bMessageTooLarge;
		const boost::beast::websocket::close_reason Frame(boost::beast::websocket::close_code(PendingClose->Code), PendingClose->Reason);
		Stream.async_close(Frame,
			[Self = shared_from_this()](const boost::system::error_code& Error) { Self->OnCloseHandshake(Error); });
		return;
	}

	bWriteInFlight = true;
	// Chooses whether the next message goes out as a binary or a text frame.
	Stream.binary(CurrentWrite.bIsBinary);
	Stream.async_write(boost::asio::buffer(CurrentWrite.Data),
		[Self = shared_from_this()](const boost::system::error_code& Error, size_t BytesWritten) { Self->OnWritten(Error, BytesWritten); });
}

void FWebSocketConnection::OnWritten(const boost::system::error_code& Error, size_t BytesWritten)
{
	// Cleared before the bFinished check, so the slot is free even when the connection has already
	// ended.
	bWriteInFlight = false;
	CurrentWrite = FOutgoingMessage();
	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		// The read that is in flight fails too; let one of them report.
		Finish(EWebSocketFinish::Closed, WebSocketConnectionPrivate::AbnormalClosure, Error.message(), false);
		return;
	}
	// Writes the next message, or the close that was asked for meanwhile.
	PumpWrites();
}

void FWebSocketConnection::OnCloseHandshake(const boost::system::error_code& Error)
{
	using namespace WebSocketConnectionPrivate;

	if (bFinished)
	{
		return;
	}
	if (Error)
	{
		// A successful handshake reports 1009 for the size limit and 1000 for every other close,
		// both clean; a failed one reports 1006, not clean.
		Finish(EWebSocketFinish::Closed, AbnormalClosure, Error.message(), false);
	}
	else if (bMessageTooLargeClose)
	{
		Finish(EWebSocketFinish::Closed, MessageTooBig, TextTooLargeReason, true);
	}
	else
	{
		Finish(EWebSocketFinish::Closed, NormalClosure, SuccessfulCloseReason, true);
	}
}

void FWebSocketConnection::Finish(EWebSocketFinish Kind, int32 StatusCode, std::string Text, bool bWasClean)
{
	// Only the first caller queues an event; the read and write failures that follow a teardown
	// all return here.
	if (bFinished)
	{
		return;
	}
	FWebSocketEvent Event;
	Event.Type = Kind == EWebSocketFinish::ConnectionError ? EWebSocketEventType::ConnectionError : EWebSocketEventType::Closed;
	Event.Payload = MoveTemp(Text);
	Event.StatusCode = StatusCode;
	Event.bWasClean = bWasClean;
	PushEvent(MoveTemp(Event));
	// Teardown comes after the push, so Closed or ConnectionError is always the last event queued.
	Teardown();
}

void FWebSocketConnection::PushEvent(FWebSocketEvent&& Event)
{
	bool bWasEmpty;
	{
		std::lock_guard<std::mutex> Lock(EventMutex);
		bWasEmpty = Events.empty();
		Events.push_back(MoveTemp(Event));
	}
	// One wake per batch: the frame it starts takes everything queued until then.
	if (bWasEmpty)
	{
		FEngineLoopStandIn::Wake();
	}
}
