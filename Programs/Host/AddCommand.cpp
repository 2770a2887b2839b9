/*
 * Adds one source the way an operator would through Live Link's add-source menu. ParseArguments
 * turns the command line into FAddOptions; Run then finds the kind's factory in an
 * FLiveLinkSourceMenu, builds its creation panel and prints it as text. It fills the panel's
 * labelled boxes from --set pairs or from terminal answers, then clicks the panel's "Ok" button.
 * Whatever the menu's OnSourceCreatedByMenu callback hands over during that click is collected in
 * a local array. The first result decides the outcome: with a source, its guid goes to the FWatch
 * for the requested time; without one, the command fails.
 */
#include "AddCommand.h"

#include "HostArguments.h"
#include "HostEngine.h"
#include "LiveLinkClient.h"
#include "LiveLinkSourceMenu.h"
#include "PanelText.h"
#include "SourceKinds.h"
#include "WatchCommand.h"
#include "WatchJson.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
	void PrintLine(const std::string& Line)
	{
		// Writes exactly Size bytes rather than stopping at a terminator. The flush sends each
		// line to a pipe at once, ahead of any prompt or later output.
		std::fwrite(Line.data(), 1, Line.size(), stdout);
		std::fputc('\n', stdout);
		std::fflush(stdout);
	}

	std::string Utf8(const FString& Text)
	{
		// The buffer TCHAR_TO_UTF8 yields lives only until the end of the full expression, so it
		// is copied into the std::string here.
		return std::string(TCHAR_TO_UTF8(*Text));
	}

	/** "IP Address \"camera\", Password \"vole\"": what the boxes hold, for messages. */
	FString BoxTexts(const TArray<HostPanelText::FLabelledBox>& Boxes)
	{
		FString Texts;
		for (const HostPanelText::FLabelledBox& Box : Boxes)
		{
			// The ", " separator goes in front of every entry except the first, because Texts is
			// empty only before the first one.
			Texts += FString::Printf(TEXT("%s%s \"%s\""), Texts.IsEmpty() ? TEXT("") : TEXT(", "), *Box.Label, *Box.Box->GetText().ToString());
		}
		return Texts;
	}

	FString Labels(const TArray<HostPanelText::FLabelledBox>& Boxes)
	{
		FString Names;
		for (const HostPanelText::FLabelledBox& Box : Boxes)
		{
			// Each label is quoted and comma-separated, for example "IP Address", "Password", so
			// the operator can see which labels --set accepts.
			Names += FString::Printf(TEXT("%s\"%s\""), Names.IsEmpty() ? TEXT("") : TEXT(", "), *Box.Label);
		}
		return Names;
	}

	/** As the operator: the box's text replaced by Text, then committed with Enter. */
	void EnterText(SEditableTextBox& Box, const FString& Text)
	{
		Box.TypeText(FText::FromString(Text));
		// The commit comes after the typing, as the operator's Enter key would.
		Box.CommitText(ETextCommit::OnEnter);
	}

	/** Asks for each box on the terminal; an empty answer (Enter) keeps the text, the end of input keeps the rest. */
	void PromptBoxes(const TArray<HostPanelText::FLabelledBox>& Boxes)
	{
		// Once standard input ends, later boxes are no longer prompted; each is still committed
		// with the text it already holds.
		bool bInputEnded = false;
		for (const HostPanelText::FLabelledBox& Box : Boxes)
		{
			const FString Before = Box.Box->GetText().ToString();
			std::string Answer;
			if (!bInputEnded)
			{
				std::printf("%s [%s]: ", TCHAR_TO_UTF8(*Box.Label), TCHAR_TO_UTF8(*Before));
				std::fflush(stdout);
				// getline fails at end of input. The newline ends the prompt line that was left
				// unanswered.
				bInputEnded = !std::getline(std::cin, Answer);
				if (bInputEnded)
				{
					std::printf("\n");
				}
			}
			// Strips the carriage return of a CRLF line, so answers piped from such a file compare
			// equal to the text typed.
			if (!Answer.empty() && Answer.back() == '\r')
			{
				Answer.pop_back();
			}
			if (Answer.empty())
			{
				// An empty answer still commits the box, so it passes through the same commit as
				// typed text.
				Box.Box->CommitText(ETextCommit::OnEnter);
			}
			else
			{
				EnterText(*Box.Box, FString(UTF8_TO_TCHAR(Answer.c_str())));
			}
			const FString After = Box.Box->GetText().ToString();
			// The panel may change or refuse the text on commit. For example, if "abc" is typed
			// and the box then holds "", the message shows the empty text.
			if (!Answer.empty() && After != FString(UTF8_TO_TCHAR(Answer.c_str())))
			{
				std::printf("  the panel made it %s\n", TCHAR_TO_UTF8(*After));
			}
		}
		std::fflush(stdout);
	}
}

bool HostAddCommand::ParseArguments(const TArray<FString>& Args, FAddOptions& OutOptions, FString& OutError)
{
	// The kind must come first. An empty list, or one that starts with an option such as --json,
	// fails here.
	if (Args.IsEmpty() || Args[0].StartsWith(TEXT("--")))
	{
		OutError = FString::Printf(TEXT("add needs a kind: add %s, KIND one of %s"), ArgumentsForm, *HostSourceKinds::AliasList());
		return false;
	}
	OutOptions.Kind = HostSourceKinds::Find(Args[0]);
	if (!OutOptions.Kind)
	{
		OutError = FString::Printf(TEXT("unknown source kind %s (one of %s, or an entry's display name)"), *Args[0], *HostSourceKinds::AliasList());
		return false;
	}
	for (int32 Index = 1; Index < Args.Num(); ++Index)
	{
		const FString& Arg = Args[Index];
		if (Arg == TEXT("--json"))
		{
			OutOptions.bJson = true;
		}
		else if (Arg == TEXT("--seconds"))
		{
			// The value's own text is added to the error only when there was one, for example
			// --seconds needs N, not "abc".
			if (Index + 1 >= Args.Num() || !HostArguments::ParseSeconds(Args[Index + 1], OutOptions.Seconds))
			{
				OutError = FString::Printf(TEXT("--seconds needs %s%s"), HostArguments::SecondsForm,
					Index + 1 < Args.Num() ? *FString::Printf(TEXT(", not \"%s\""), *Args[Index + 1]) : TEXT(""));
				return false;
			}
			++Index;
		}
		else if (Arg == TEXT("--set"))
		{
			FString Label;
			FString Text;
			// Split cuts at the first "=": "IP Address=a=b" gives the label "IP Address" and the
			// text "a=b".
			if (Index + 1 >= Args.Num() || !Args[Index + 1].Split(TEXT("="), &Label, &Text))
			{
				OutError = TEXT("--set needs LABEL=TEXT, LABEL a row's label in the panel, such as --set \"IP Address=127.0.0.1\"");
				return false;
			}
			// Pairs keep the order given. A repeated label is entered again after its first value.
			OutOptions.Values.Emplace(Label, Text);
			++Index;
		}
		else
		{
			OutError = FString::Printf(TEXT("unknown option %s: add takes %s"), *Arg, ArgumentsForm);
			return false;
		}
	}
	return true;
}

int32 HostAddCommand::Run(FHostEngine& Engine, const FAddOptions& Options)
{
	// Kind is non-null here only when ParseArguments succeeded; that is a precondition of Run.
	const FHostSourceKind& Kind = *Options.Kind;
	FWatch Watch(Engine, Options.bJson);

	// Live Link's menu, as the operator opens it: the entry's factory builds its panel.
	const TSharedRef<FLiveLinkSourceMenu> Menu = MakeShared<FLiveLinkSourceMenu>(Engine.GetClient());
	ULiveLinkSourceFactory* Factory = Menu->FindFactory(Kind.DisplayName);
	if (!Factory)
	{
		HostPrintError(FString::Printf(TEXT("source kind %s is not available in this build"), Kind.Alias));
		return HostExitCode::BadArguments;
	}
	const TSharedPtr<SWidget> Panel = Menu->RetrieveFactorySourcePanel(*Factory);
	if (!Panel.IsValid())
	{
		Watch.ShowEvents();
		HostPrintError(FString::Printf(TEXT("the %s entry builds no creation panel"), Kind.DisplayName));
		return HostExitCode::Failed;
	}
	TArray<FLiveLinkSourceMenuResult> Results;
	// Results is read only after the click, so only callbacks raised before then count.
	Menu->OnSourceCreatedByMenu().AddLambda([&Results](const FLiveLinkSourceMenuResult& Result) { Results.Add(Result); });

	const TArray<HostPanelText::FLabelledBox> Boxes = HostPanelText::FindBoxes(Panel.ToSharedRef());
	// With --json, this function writes just the final JSON line to standard output.
	if (!Options.bJson)
	{
		PrintLine(Utf8(FString::Printf(TEXT("%s: %s"), Kind.DisplayName, *Factory->GetSourceTooltip().ToString())));
		for (const std::string& Line : HostPanelText::Render(Panel.ToSharedRef()))
		{
			PrintLine("  " + Line);
		}
	}

	// With --set given, boxes it does not name are neither prompted nor committed.
	if (Options.Values.IsEmpty() && !Options.bJson)
	{
		PromptBoxes(Boxes);
	}
	for (const TPair<FString, FString>& Value : Options.Values)
	{
		const HostPanelText::FLabelledBox* Box = Boxes.FindByPredicate([&Value](const HostPanelText::FLabelledBox& Candidate)
		{
			// Labels compare without regard to case, and the first match wins: "ip address" finds
			// "IP Address".
			return Candidate.Label.Equals(Value.Key, ESearchCase::IgnoreCase);
		});
		if (!Box)
		{
			HostPrintError(FString::Printf(TEXT("the %s panel has no box labelled \"%s\" (its labels: %s)"), Kind.DisplayName, *Value.Key, *Labels(Boxes)));
			return HostExitCode::BadArguments;
		}
		EnterText(*Box->Box, Value.Value);
	}

	const TSharedPtr<SButton> Ok = HostPanelText::FindOkButton(Panel.ToSharedRef());
	if (!Ok.IsValid())
	{
		HostPrintError(FString::Printf(TEXT("the %s panel has no \"Ok\" button"), Kind.DisplayName));
		return HostExitCode::Failed;
	}
	Ok->SimulateClick();
	Watch.ShowEvents();

	if (Results.IsEmpty())
	{
		HostPrintError(FString::Printf(TEXT("\"Ok\" in the %s panel fired nothing: it did not accept %s"), Kind.DisplayName, *BoxTexts(Boxes)));
		return HostExitCode::BadArguments;
	}
	// Only the first callback is used; any further results are ignored.
	const FLiveLinkSourceMenuResult& Result = Results[0];
	if (Options.bJson)
	{
		PrintLine(HostWatchJson::CreatedToJson(Kind, Result.ConnectionString, Result.bHadSource));
	}
	else
	{
		PrintLine(Utf8(FString::Printf(TEXT("Live Link's callback received \"%s\" %s"), *Result.ConnectionString,
			Result.bHadSource ? TEXT("with a source") : TEXT("without a source"))));
	}
	// Even when a callback came, a callback without a source still fails. The error shows the
	// connection string form the kind expects.
	if (!Result.bHadSource)
	{
		HostPrintError(FString::Printf(TEXT("no %s source came with \"%s\": the factory reads \"%s\""), Kind.DisplayName, *Result.ConnectionString, Kind.ConnectionForm));
		return HostExitCode::BadArguments;
	}

	Watch.AddSource(Result.SourceGuid, &Kind);
	// The watcher's exit code is the exit code of the whole command.
	return Watch.Run(Options.Seconds);
}
