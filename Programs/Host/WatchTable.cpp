#include "WatchTable.h"

#include "HostEngine.h"
#include "LiveLinkClient.h"
#include "Misc/OutputDeviceHelper.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "SourceKinds.h"
#include "WatchView.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	/** At most five redraws a second on a terminal: quick enough to follow a lens, slow enough to read. */
	constexpr double TerminalRedrawSeconds = 0.2;
	/** Into a file or a pipe one block a second keeps the output readable. */
	constexpr double BlockIntervalSeconds = 1.0;
	/** Log lines the table keeps on show. */
	constexpr int32 MaxLogLines = 8;
	/** Property values per row under a subject: eight camera properties make two rows. */
	constexpr int32 PropertiesPerRow = 4;
	/** Column widths: the longest entry name, an endpoint text, a subject name with its endpoint, a role. */
	constexpr size_t KindColumn = 22;
	constexpr size_t MachineColumn = 24;
	constexpr size_t SubjectColumn = 30;
	constexpr size_t RoleColumn = 8;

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
				std::string Line = Utf8(FOutputDeviceHelper::FormatLogLine(Event.Verbosity, Event.Category, *Event.Message));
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
				Line.Text = Utf8(Event.Message) + "  (#" + Utf8(Event.DisplayColor.ToHex()) + ", " + Number(Event.TimeToDisplay) + " s)";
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
			Lines.push_back("");
			Lines.push_back("LOG");
			for (const std::string& Line : LogTail)
			{
				Lines.push_back("  " + Line);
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
				Out += CursorHome;
				for (const std::string& Line : Lines)
				{
					Out += Line + ClearLineEnd + "\n";
				}
				Out += ClearBelow;
			}
			else
			{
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
			Lines.push_back("");
			Lines.push_back("SOURCES");
			for (const FWatchedSource& Source : Sources)
			{
				Lines.push_back("  " + Padded(Utf8(Source.Kind->DisplayName), KindColumn) + Padded(Utf8(Source.MachineName), MachineColumn) + Utf8(Source.Status));
			}
		}

		void AddSubjects(std::vector<std::string>& Lines) const
		{
			Lines.push_back("");
			Lines.push_back("SUBJECTS");
			const TArray<FLiveLinkSubjectKey> Subjects = Client.GetSubjects(true, true);
			if (Subjects.IsEmpty())
			{
				Lines.push_back("  (none yet)");
			}
			for (const FLiveLinkSubjectKey& Key : Subjects)
			{
				const FString Role = HostWatchView::RoleName(Client.GetSubjectRole_AnyThread(Key));
				Lines.push_back("  " + Padded(Utf8(Key.SubjectName.ToString()), SubjectColumn) + Padded(Utf8(Role), RoleColumn)
					+ "frames " + std::to_string(Client.GetNumFramesReceived(Key)));

				const FLiveLinkStaticDataStruct StaticData = Client.GetLatestStaticData(Key);
				const FLiveLinkFrameDataStruct FrameData = Client.GetLatestFrameData(Key);
				if (!FrameData.IsValid())
				{
					Lines.push_back("    (no frame yet)");
					continue;
				}
				if (const FLiveLinkCameraFrameData* Camera = FrameData.Cast<FLiveLinkCameraFrameData>())
				{
					Lines.push_back("    FocalLength " + Number(Camera->FocalLength) + "   Aperture " + Number(Camera->Aperture)
						+ "   FocusDistance " + Number(Camera->FocusDistance));
				}
				AddProperties(Lines, StaticData, *FrameData.GetBaseData());
				AddMetaData(Lines, FrameData.GetBaseData()->MetaData);
			}
		}

		static void AddProperties(std::vector<std::string>& Lines, const FLiveLinkStaticDataStruct& StaticData, const FLiveLinkBaseFrameData& Frame)
		{
			const TArray<FName>* Names = StaticData.IsValid() ? &StaticData.GetBaseData()->PropertyNames : nullptr;
			std::string Row;
			for (int32 Index = 0; Index < Frame.PropertyValues.Num(); ++Index)
			{
				const std::string Name = Names && Names->IsValidIndex(Index) ? Utf8((*Names)[Index].ToString()) : "#" + std::to_string(Index);
				Row += (Row.empty() ? "    " : "   ") + Name + " " + Number(Frame.PropertyValues[Index]);
				if ((Index + 1) % PropertiesPerRow == 0 || Index + 1 == Frame.PropertyValues.Num())
				{
					Lines.push_back(Row);
					Row.clear();
				}
			}
		}

		static void AddMetaData(std::vector<std::string>& Lines, const FLiveLinkMetaData& MetaData)
		{
			std::string Row;
			for (const TPair<FName, FString>& Pair : MetaData.StringMetaData)
			{
				Row += "  " + Utf8(Pair.Key.ToString()) + "=" + Utf8(Pair.Value);
			}
			const FFrameTime& SceneTime = MetaData.SceneTime.Time;
			if (SceneTime.GetFrame().Value != 0 || SceneTime.GetSubFrame() != 0.0f)
			{
				Row += "  scene frame " + std::to_string(SceneTime.GetFrame().Value) + " at " + std::to_string(MetaData.SceneTime.Rate.Numerator)
					+ "/" + std::to_string(MetaData.SceneTime.Rate.Denominator);
			}
			if (!Row.empty())
			{
				Lines.push_back("    meta" + Row);
			}
		}

		void AddScreenMessages(std::vector<std::string>& Lines, double ElapsedSeconds)
		{
			std::erase_if(ScreenLines, [ElapsedSeconds](const FScreenLine& Line) { return Line.ExpiresAt < ElapsedSeconds; });
			if (ScreenLines.empty())
			{
				return;
			}
			Lines.push_back("");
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
			for (const std::string& Line : UnshownLogLines)
			{
				Out += "  " + Line + "\n";
			}
			UnshownLogLines.clear();
			char Closing[160];
			std::snprintf(Closing, sizeof(Closing), "stopped after %.1f s; %d of %d source(s) removed; %d frame(s), %d log line(s)\n",
				Summary.Seconds, Summary.SourcesRemoved, Summary.Sources, Summary.FrameEvents, Summary.LogEvents);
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
