#include "WatchTable.h"

#include "HostEngine.h"
#include "LiveLinkClient.h"
#include "Misc/OutputDeviceHelper.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "SourceKinds.h"
#include "WatchView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace
{
	/** At most five redraws a second on a terminal: quick enough to follow a lens, slow enough to read. */
	constexpr double TerminalRedrawSeconds = 0.2;
	/** Into a file or a pipe one block a second keeps the output readable. */
	constexpr double BlockIntervalSeconds = 1.0;
	/** Log lines the table keeps, of which a terminal shows what fits. */
	constexpr int32 MaxLogLines = 8;
	/** The size of a terminal that does not say: the classic 80x24. */
	constexpr size_t DefaultColumns = 80;
	constexpr size_t DefaultRows = 24;
	/** Column widths: the longest entry name, an endpoint text, a subject name with its endpoint, a role. */
	constexpr size_t KindColumn = 22;
	constexpr size_t MachineColumn = 24;
	constexpr size_t SubjectColumn = 30;
	constexpr size_t RoleColumn = 8;
	/** Significant digits of a value in the table: enough to follow a lens, few enough to fit a row. */
	constexpr int ValueDigits = 5;

	// Plain ANSI: cursor home, clear to the end of the line, clear below the cursor, clear the screen.
	constexpr const char* CursorHome = "\x1b[H";
	constexpr const char* ClearLineEnd = "\x1b[K";
	constexpr const char* ClearBelow = "\x1b[J";
	constexpr const char* ClearScreen = "\x1b[2J";

	std::string Utf8(const FString& Text)
	{
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	/** The shortest text that reads back as the same float: 2.8, not 2.7999999523162842. */
	std::string Number(float Value)
	{
		char Buffer[32];
		const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
		return std::string(Buffer, Result.ptr);
	}

	/** A value with at most ValueDigits significant digits: 2870.5, 0.09276, 172.8. */
	std::string ShortNumber(float Value)
	{
		char Buffer[32];
		const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::general, ValueDigits);
		return std::string(Buffer, Result.ptr);
	}

	/** How the table names a camera property: short, so that a subject's values fit one row. */
	std::string PropertyLabel(const std::string& Name)
	{
		static const std::pair<const char*, const char*> Labels[] = {
			{ "ISO", "iso" }, { "COLOR_TEMPERATURE", "wb" }, { "FOCUS_DIST_NEAR", "near" }, { "FOCUS_DIST_FAR", "far" },
			{ "EXPOSURE_ANGLE", "shutter" }, { "GENLOCK_STATE", "genlock" }, { "TINT", "tint" }, { "RECORD_STATE", "rec" },
		};
		for (const auto& [Property, Label] : Labels)
		{
			if (Name == Property)
			{
				return Label;
			}
		}
		std::string Lower = Name;
		std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char Char) { return char(std::tolower(Char)); });
		return Lower;
	}

	/** The terminal's columns and rows; 80x24 when it does not say. */
	std::pair<size_t, size_t> TerminalSize()
	{
		winsize Size = {};
		if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0 && Size.ws_row > 0)
		{
			return { size_t(Size.ws_col), size_t(Size.ws_row) };
		}
		return { DefaultColumns, DefaultRows };
	}

	/** The first Width columns of a UTF-8 text, never cutting a code point. */
	std::string Cut(const std::string& Text, size_t Width)
	{
		size_t Seen = 0;
		for (size_t Index = 0; Index < Text.size(); ++Index)
		{
			if ((static_cast<unsigned char>(Text[Index]) & 0xC0) != 0x80 && Seen++ == Width)
			{
				return Text.substr(0, Index);
			}
		}
		return Text;
	}

	std::string Padded(const std::string& Text, size_t Width)
	{
		return Text.size() >= Width ? Text + " " : Text + std::string(Width - Text.size(), ' ');
	}

	struct FScreenLine
	{
		std::string Text;
		double ExpiresAt = 0.0;
	};

	class FWatchTableView final : public IWatchView
	{
	public:
		explicit FWatchTableView(FLiveLinkClient& InClient)
			: Client(InClient)
			, bTerminal(isatty(STDOUT_FILENO) != 0)
		{
		}

		virtual ~FWatchTableView() override
		{
			RestoreStandardErrorLog();
		}

		// IWatchView interface
		virtual void OnSourceChanged(const FWatchedSource& Source) override {}

		virtual void OnEvent(const FHostEvent& Event) override
		{
			if (Event.Kind == FHostEvent::EKind::Log)
			{
				std::string Line = HostWatchTable::OneLine(FOutputDeviceHelper::FormatLogLine(Event.Verbosity, Event.Category, *Event.Message));
				LogTail.push_back(Line);
				if (LogTail.size() > size_t(MaxLogLines))
				{
					LogTail.erase(LogTail.begin());
				}
				UnshownLogLines.push_back(MoveTemp(Line));
			}
			else if (Event.Kind == FHostEvent::EKind::ScreenMessage)
			{
				FScreenLine Line;
				Line.Text = HostWatchTable::OneLine(Event.Message) + "  (#" + Utf8(Event.DisplayColor.ToHex()) + ", " + Number(Event.TimeToDisplay) + " s)";
				Line.ExpiresAt = LastElapsed + Event.TimeToDisplay;
				ScreenLines.push_back(MoveTemp(Line));
			}
			// Pushed data is read back from the client when the table is drawn.
		}

		virtual void OnFrame(double ElapsedSeconds, const TArray<FWatchedSource>& Sources) override
		{
			LastElapsed = ElapsedSeconds;
			if (ElapsedSeconds < NextDrawAt)
			{
				return;
			}
			NextDrawAt = ElapsedSeconds + (bTerminal ? TerminalRedrawSeconds : BlockIntervalSeconds);
			Draw(ElapsedSeconds, Sources);
		}

		virtual void OnEnd(const FWatchSummary& Summary, const TArray<FWatchedSource>& Sources) override
		{
			Finish(Summary);
		}

	private:
		void Draw(double ElapsedSeconds, const TArray<FWatchedSource>& Sources)
		{
			std::vector<std::string> Lines;
			char Head[128];
			std::snprintf(Head, sizeof(Head), "vantrel-livelink watch  %.1f s%s", ElapsedSeconds, bTerminal ? "  (Ctrl-C stops)" : "");
			Lines.push_back(Head);
			AddSources(Lines, Sources);
			AddSubjects(Lines);
			AddScreenMessages(Lines, ElapsedSeconds);
			Lines.push_back("LOG");
			std::vector<std::string> Log;
			for (const std::string& Line : LogTail)
			{
				Log.push_back("  " + Line);
			}
			UnshownLogLines.clear();

			std::string Out;
			if (bTerminal)
			{
				if (!bDrawn)
				{
					// The table shows the log's tail itself; lines written to the terminal would scroll it away.
					bStandardErrorWasEnabled = GLog->IsStandardErrorEnabled();
					GLog->SetStandardErrorEnabled(false);
					bStandardErrorTaken = true;
					Out += ClearScreen;
				}
				// Every line ends cleared and none wraps, and the last row stays free: nothing scrolls, nothing is left over.
				const auto [Width, Height] = TerminalSize();
				const std::vector<std::string> Screen = HostWatchTable::FitToScreen(Lines, Log, Width, Height);
				Out += CursorHome;
				for (size_t Index = 0; Index < Screen.size(); ++Index)
				{
					Out += Screen[Index] + ClearLineEnd + (Index + 1 < Screen.size() ? "\n" : "");
				}
				Out += ClearBelow;
			}
			else
			{
				Lines.insert(Lines.end(), Log.begin(), Log.end());
				for (const std::string& Line : Lines)
				{
					Out += Line + "\n";
				}
				Out += "\n";
			}
			bDrawn = true;
			std::fwrite(Out.data(), 1, Out.size(), stdout);
			std::fflush(stdout);
		}

		void AddSources(std::vector<std::string>& Lines, const TArray<FWatchedSource>& Sources) const
		{
			Lines.push_back(Padded("SOURCE", KindColumn + 2) + Padded("MACHINE", MachineColumn) + "STATUS");
			for (const FWatchedSource& Source : Sources)
			{
				Lines.push_back("  " + Padded(Utf8(Source.Kind->DisplayName), KindColumn) + Padded(Utf8(Source.MachineName), MachineColumn) + Utf8(Source.Status));
			}
		}

		/** Two rows a subject: its name, role, frames and lens; then its properties and metadata. */
		void AddSubjects(std::vector<std::string>& Lines) const
		{
			Lines.push_back(Padded("SUBJECT", SubjectColumn + 2) + Padded("ROLE", RoleColumn) + "FRAMES");
			const TArray<FLiveLinkSubjectKey> Subjects = Client.GetSubjects(true, true);
			if (Subjects.IsEmpty())
			{
				Lines.push_back("  (none yet)");
			}
			for (const FLiveLinkSubjectKey& Key : Subjects)
			{
				const FString Role = HostWatchView::RoleName(Client.GetSubjectRole_AnyThread(Key));
				std::string Head = "  " + Padded(Utf8(Key.SubjectName.ToString()), SubjectColumn) + Padded(Utf8(Role), RoleColumn)
					+ std::to_string(Client.GetNumFramesReceived(Key));

				const FLiveLinkStaticDataStruct StaticData = Client.GetLatestStaticData(Key);
				const FLiveLinkFrameDataStruct FrameData = Client.GetLatestFrameData(Key);
				if (!FrameData.IsValid())
				{
					Lines.push_back(Head);
					Lines.push_back("    (no frame yet)");
					continue;
				}
				if (const FLiveLinkCameraFrameData* Camera = FrameData.Cast<FLiveLinkCameraFrameData>())
				{
					Head += "  focal " + ShortNumber(Camera->FocalLength) + "  iris " + ShortNumber(Camera->Aperture) + "  focus " + ShortNumber(Camera->FocusDistance);
				}
				Lines.push_back(Head);
				Lines.push_back("   " + PropertiesText(StaticData, *FrameData.GetBaseData()) + MetaDataText(FrameData.GetBaseData()->MetaData));
			}
		}

		static std::string PropertiesText(const FLiveLinkStaticDataStruct& StaticData, const FLiveLinkBaseFrameData& Frame)
		{
			const TArray<FName>* Names = StaticData.IsValid() ? &StaticData.GetBaseData()->PropertyNames : nullptr;
			std::string Row;
			for (int32 Index = 0; Index < Frame.PropertyValues.Num(); ++Index)
			{
				const std::string Name = Names && Names->IsValidIndex(Index) ? PropertyLabel(Utf8((*Names)[Index].ToString())) : "#" + std::to_string(Index);
				Row += " " + Name + " " + ShortNumber(Frame.PropertyValues[Index]);
			}
			return Row;
		}

		/** The string metadata other than the subject's own name ("timecode" ...), and the scene time. */
		static std::string MetaDataText(const FLiveLinkMetaData& MetaData)
		{
			std::string Row;
			for (const TPair<FName, FString>& Pair : MetaData.StringMetaData)
			{
				if (Pair.Key != FName(TEXT("name")))
				{
					Row += " " + Utf8(Pair.Key.ToString()) + " " + HostWatchTable::OneLine(Pair.Value);
				}
			}
			const FFrameTime& SceneTime = MetaData.SceneTime.Time;
			if (SceneTime.GetFrame().Value != 0 || SceneTime.GetSubFrame() != 0.0f)
			{
				Row += " frame " + std::to_string(SceneTime.GetFrame().Value) + "@" + std::to_string(MetaData.SceneTime.Rate.Numerator)
					+ "/" + std::to_string(MetaData.SceneTime.Rate.Denominator);
			}
			return Row;
		}

		void AddScreenMessages(std::vector<std::string>& Lines, double ElapsedSeconds)
		{
			std::erase_if(ScreenLines, [ElapsedSeconds](const FScreenLine& Line) { return Line.ExpiresAt < ElapsedSeconds; });
			if (ScreenLines.empty())
			{
				return;
			}
			Lines.push_back("ON SCREEN");
			// Newest on top, as the engine shows them.
			for (auto It = ScreenLines.rbegin(); It != ScreenLines.rend(); ++It)
			{
				Lines.push_back("  " + It->Text);
			}
		}

		void Finish(const FWatchSummary& Summary)
		{
			RestoreStandardErrorLog();
			// The table is left as it was last drawn; what was logged since, while the sources went, follows it.
			std::string Out;
			if (bTerminal && bDrawn && !UnshownLogLines.empty())
			{
				Out += "\n";
			}
			for (const std::string& Line : UnshownLogLines)
			{
				Out += "  " + Line + "\n";
			}
			UnshownLogLines.clear();
			char Closing[200];
			std::snprintf(Closing, sizeof(Closing), "%sstopped after %.1f s; %d of %d source(s) removed; %d frame(s), %d log line(s)%s\n",
				bTerminal && bDrawn ? "\n" : "", Summary.Seconds, Summary.SourcesRemoved, Summary.Sources, Summary.FrameEvents, Summary.LogEvents,
				Summary.SourcesInError > 0 ? "; a source ended in an error status" : "");
			Out += Closing;
			std::fwrite(Out.data(), 1, Out.size(), stdout);
			std::fflush(stdout);
		}

		void RestoreStandardErrorLog()
		{
			if (bStandardErrorTaken)
			{
				GLog->SetStandardErrorEnabled(bStandardErrorWasEnabled);
				bStandardErrorTaken = false;
			}
		}

		FLiveLinkClient& Client;
		/** Redraw in place (a terminal) or print blocks (a file or a pipe). */
		const bool bTerminal;
		bool bDrawn = false;
		double NextDrawAt = 0.0;
		double LastElapsed = 0.0;
		/** The newest MaxLogLines log lines, oldest first. */
		std::vector<std::string> LogTail;
		/** Log lines that arrived after the last draw. */
		std::vector<std::string> UnshownLogLines;
		/** Messages still on screen, oldest first. */
		std::vector<FScreenLine> ScreenLines;
		bool bStandardErrorWasEnabled = true;
		bool bStandardErrorTaken = false;
	};
}

std::unique_ptr<IWatchView> HostWatchTable::MakeView(FLiveLinkClient& Client)
{
	return std::make_unique<FWatchTableView>(Client);
}

std::string HostWatchTable::OneLine(const FString& Message)
{
	std::string Line;
	bool bBlank = false;
	for (char Char : Utf8(Message))
	{
		const bool bSpace = static_cast<unsigned char>(Char) < 0x20 || Char == ' ' || Char == 0x7F;
		if (bSpace)
		{
			bBlank = !Line.empty();
			continue;
		}
		if (bBlank)
		{
			Line += ' ';
			bBlank = false;
		}
		Line += Char;
	}
	return Line;
}

std::vector<std::string> HostWatchTable::FitToScreen(const std::vector<std::string>& Fixed, const std::vector<std::string>& LogTail, size_t Width, size_t Height)
{
	const size_t Rows = Height > 1 ? Height - 1 : 1;
	std::vector<std::string> Screen;
	if (Fixed.size() > Rows)
	{
		Screen.assign(Fixed.begin(), Fixed.begin() + std::ptrdiff_t(Rows - 1));
		Screen.push_back("  (" + std::to_string(Fixed.size() - (Rows - 1)) + " more lines and the log do not fit; a taller window shows them)");
	}
	else
	{
		Screen = Fixed;
		const size_t LogRows = std::min(LogTail.size(), Rows - Fixed.size());
		Screen.insert(Screen.end(), LogTail.end() - std::ptrdiff_t(LogRows), LogTail.end());
	}
	for (std::string& Line : Screen)
	{
		Line = Cut(Line, Width);
	}
	return Screen;
}
