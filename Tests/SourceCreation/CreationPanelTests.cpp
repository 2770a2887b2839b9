// Copyright Vantrel. All Rights Reserved.

// The five creation panels: their widget trees, what a commit does to a box, and what "Ok" fires, driven as an
// operator would (typing, committing, pressing). Only the panels are under test: their event goes to a recorder,
// so nothing here makes a source or a socket.

#include "SArriCapLiveLinkSourceFactory.h"
#include "SBlackmagicSourceFactory.h"
#include "SMIRAX2LiveLinkSourceFactory.h"
#include "SRedRcp1LiveLinkSourceFactory.h"
#include "SRedRcpSourceFactory.h"
#include "WidgetTreeText.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/SBoxPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
	// Converts to UTF-8 so gtest can compare and print the text as std::string.
	std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

	// One value per panel under test; AllPanels lists them in the same order.
	enum class EPanel
	{
		ArriCap,
		RedRcp1,
		MIRAX2,
		Blackmagic,
		RedRcp,
	};

	// Names a panel for SCOPED_TRACE; the final return is reached only by a value outside the
	// enum.
	const char* PanelName(EPanel Panel)
	{
		switch (Panel)
		{
		case EPanel::ArriCap: return "ArriCap";
		case EPanel::RedRcp1: return "RedRcp1";
		case EPanel::MIRAX2: return "MIRAX2";
		case EPanel::Blackmagic: return "Blackmagic";
		case EPanel::RedRcp: return "RedRcp";
		}
		return "?";
	}

	/** A panel with its event recorded as text: "endpoint|text", "endpoint" or "text", one entry per firing. */
	struct FPanelUnderTest
	{
		TSharedPtr<SWidget> Widget;
		// The recording lambdas capture this pointer by value, so they can append even after the
		// FPanelUnderTest holding it is copied or gone. Copies of the struct share the one vector.
		std::shared_ptr<std::vector<std::string>> Fired = std::make_shared<std::vector<std::string>>();

		// Returns the Index-th text box in the order FindAll walks the tree. On ArriCap, 0 is the
		// address box and 1 the password box, as the expected tree lists them. An Index past the
		// last box fails the check.
		TSharedRef<SEditableTextBox> Box(size_t Index) const
		{
			const std::vector<TSharedRef<SWidget>> Boxes = WidgetTreeText::FindAll(Widget.ToSharedRef(), TEXT("SEditableTextBox"));
			check(Index < Boxes.size());
			return StaticCastSharedRef<SEditableTextBox>(Boxes[Index]);
		}

		// Clicks the panel's only button and returns its reply so callers can see whether the
		// click was handled. A panel with no button, or with more than one, fails the check.
		FReply PressOk() const
		{
			const std::vector<TSharedRef<SWidget>> Buttons = WidgetTreeText::FindAll(Widget.ToSharedRef(), TEXT("SButton"));
			check(Buttons.size() == 1);
			return StaticCastSharedRef<SButton>(Buttons[0])->SimulateClick();
		}

		/** As an operator: replaces the box's text and commits it. */
		void Enter(size_t BoxIndex, const TCHAR* Text, ETextCommit::Type CommitType = ETextCommit::OnEnter) const
		{
			// TypeText replaces the box's text, then CommitText runs the commit the panel reacts
			// to, as the operator's key or focus change would.
			const TSharedRef<SEditableTextBox> TextBox = Box(BoxIndex);
			TextBox->TypeText(FText::FromString(Text));
			TextBox->CommitText(CommitType);
		}

		// Reads the box back, after any correction a commit made.
		std::string BoxText(size_t Index) const { return Narrow(Box(Index)->GetText().ToString()); }
	};

	// With bBindEvent false, the panel is built with no handler bound, to show what Ok does when
	// nobody listens.
	FPanelUnderTest MakePanel(EPanel Panel, bool bBindEvent = true)
	{
		FPanelUnderTest Made;
		std::shared_ptr<std::vector<std::string>> Fired = Made.Fired;
		const auto RecordEndpointAndText = [Fired](FIPv4Endpoint Endpoint, FString Text) { Fired->push_back(Narrow(Endpoint.ToString() + TEXT("|") + Text)); };
		const auto RecordText = [Fired](FString Text) { Fired->push_back(Narrow(Text)); };
		switch (Panel)
		{
		case EPanel::ArriCap:
			Made.Widget = bBindEvent ? SNew(SArriCapLiveLinkSourceFactory).OnConnectionSettingsAccepted_Lambda(RecordEndpointAndText) : SNew(SArriCapLiveLinkSourceFactory);
			break;
		case EPanel::RedRcp1:
			Made.Widget = bBindEvent ? SNew(SRedRcp1LiveLinkSourceFactory).OnConnectionSettingsAccepted_Lambda(RecordEndpointAndText) : SNew(SRedRcp1LiveLinkSourceFactory);
			break;
		case EPanel::MIRAX2:
			// MIRAX 2 fires an endpoint alone, recorded without a bar.
			Made.Widget = bBindEvent ? SNew(SMIRAX2LiveLinkSourceFactory).OnConnectionSettingsAccepted_Lambda([Fired](FIPv4Endpoint Endpoint) { Fired->push_back(Narrow(Endpoint.ToString())); })
				: SNew(SMIRAX2LiveLinkSourceFactory);
			break;
		case EPanel::Blackmagic:
			// Blackmagic and RedRcp fire the raw text only.
			Made.Widget = bBindEvent ? SNew(SBlackmagicSourceFactory).OnConnectionSettingsAccepted_Lambda(RecordText) : SNew(SBlackmagicSourceFactory);
			break;
		case EPanel::RedRcp:
			Made.Widget = bBindEvent ? SNew(SRedRcpSourceFactory).OnConnectionSettingsAccepted_Lambda(RecordText) : SNew(SRedRcpSourceFactory);
			break;
		}
		return Made;
	}

	const EPanel AllPanels[] = { EPanel::ArriCap, EPanel::RedRcp1, EPanel::MIRAX2, EPanel::Blackmagic, EPanel::RedRcp };

	// The lines every panel's tree starts with: the 250-unit box and its column.
	std::string TreeHead(const char* PanelClass)
	{
		// Indentation grows by two spaces per nesting level, matching Describe's output.
		return std::string(PanelClass) + "\n"
			"  SBox width=250 height=unset halign=Fill valign=Fill padding=0,0,0,0\n"
			"    SVerticalBox\n";
	}

	// One setting row: the label on the left half, the box on the right half.
	std::string SettingRow(const char* Label, const char* BoxText)
	{
		// Each half is a fill slot of weight 0.5; the label is left-aligned while the box fills
		// its half. Label and BoxText are pasted in as Describe writes them, with quotes and
		// localization key included.
		return std::string("      slot auto halign=Fill valign=Fill padding=0,0,0,0\n"
			"        SHorizontalBox\n"
			"          slot fill 0.5 halign=Left valign=Fill padding=0,0,0,0\n"
			"            STextBlock ") + Label + "\n"
			"          slot fill 0.5 halign=Fill valign=Fill padding=0,0,0,0\n"
			"            SEditableTextBox " + BoxText + "\n";
	}

	std::string OkRow(const char* Namespace)
	{
		// A right-aligned auto slot holding the button whose "Ok" text is keyed Namespace/Ok.
		return std::string("      slot auto halign=Right valign=Fill padding=0,0,0,0\n"
			"        SButton\n"
			"          STextBlock \"Ok\" ") + Namespace + "/Ok\n";
	}

	std::string HintRow(const char* Align, const char* Text)
	{
		// An auto slot with one plain string text block, aligned as Align says.
		return std::string("      slot auto halign=") + Align + " valign=Fill padding=0,0,0,0\n"
			"        STextBlock \"" + Text + "\" string\n";
	}
}

TEST(CreationPanels, EachPanelBuildsItsTree)
{
	struct FCase
	{
		EPanel Panel;
		std::string Tree;
	};
	const FCase Cases[] = {
		{ EPanel::ArriCap, TreeHead("SArriCapLiveLinkSourceFactory")
			+ SettingRow("\"IP Address\" ArriCapLiveLinkSourceEditor/ArriCapAddress", "\"127.0.0.1\" string")
			+ SettingRow("\"Password\" ArriCapLiveLinkSourceEditor/ArriCapPassword", "\"vole\" string")
			+ OkRow("ArriCapLiveLinkSourceEditor")
			+ HintRow("Center", "Supports SXT and up\\nMax 1 client SXT/LF\\nOthers max 4 clients") },
		{ EPanel::RedRcp1, TreeHead("SRedRcp1LiveLinkSourceFactory")
			+ SettingRow("\"IP Address\" RedRcp1LiveLinkSourceEditor/RedRcp1Address", "\"127.0.0.1\" string")
			+ OkRow("RedRcp1LiveLinkSourceEditor")
			+ HintRow("Center", "Supports DSMC1/2 cameras") },
		{ EPanel::MIRAX2, TreeHead("SMIRAX2LiveLinkSourceFactory")
			+ SettingRow("\"IP Address\" MIRAX2LiveLinkSourceEditor/MiraxAddress", "\"236.12.12.12:60608\" string")
			+ OkRow("MIRAX2LiveLinkSourceEditor") },
		{ EPanel::Blackmagic, TreeHead("SBlackmagicSourceFactory")
			+ SettingRow("\"IP Address\" BlackmagicLinkSourceEditor/blackmagiccameraaddress", "\"127.0.0.1\" string")
			+ OkRow("BlackmagicLinkSourceEditor")
			+ HintRow("Left", "Supports Cine 12KLF, Pyxis,\\nCine 6K, Broadcast G2, Studio Cameras")
			+ HintRow("Left", "Enable Media Manager in Camera Setup") },
		{ EPanel::RedRcp, TreeHead("SRedRcpSourceFactory")
			+ SettingRow("\"IP Address\" RedRcpLinkSourceEditor/cameraaddress", "\"127.0.0.1\" string")
			+ OkRow("RedRcpLinkSourceEditor")
			+ HintRow("Center", "Supports Raptor and Komodo") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(PanelName(Case.Panel));
		const FPanelUnderTest Panel = MakePanel(Case.Panel);
		// The whole tree is compared as one text, so any change of slot, alignment, padding or
		// label text fails.
		EXPECT_EQ(WidgetTreeText::Describe(Panel.Widget.ToSharedRef()), Case.Tree);
		// Building a panel fires nothing.
		EXPECT_TRUE(Panel.Fired->empty());
	}
}

TEST(CreationPanels, OkFiresWhatTheBoxesHoldOnceTheAddressIsAccepted)
{
	struct FCase
	{
		EPanel Panel;
		/** Typed into the boxes in order and committed with Enter; null leaves a box as it is. */
		std::vector<const TCHAR*> Typed;
		/** What one press fires; empty: nothing. */
		std::vector<std::string> Fired;
	};
	const FCase Cases[] = {
		// At their defaults.
		{ EPanel::ArriCap, {}, { "127.0.0.1:5055|vole" } },
		{ EPanel::RedRcp1, {}, { "127.0.0.1:1111|" } },
		{ EPanel::MIRAX2, {}, { "236.12.12.12:60608" } },
		{ EPanel::Blackmagic, {}, { "127.0.0.1" } },
		{ EPanel::RedRcp, {}, { "127.0.0.1" } },
		// The endpoint panels fix their port and accept what FIPv4Address::Parse accepts.
		{ EPanel::ArriCap, { TEXT("10.0.0.7"), TEXT("secret") }, { "10.0.0.7:5055|secret" } },
		{ EPanel::ArriCap, { nullptr, TEXT("") }, { "127.0.0.1:5055|" } },          // an emptied password goes as it is
		{ EPanel::ArriCap, { nullptr, TEXT(" a,b ") }, { "127.0.0.1:5055| a,b " } }, // not trimmed
		{ EPanel::ArriCap, { TEXT("") }, {} },
		{ EPanel::ArriCap, { TEXT("camera.local") }, {} },
		{ EPanel::ArriCap, { TEXT("127.0.0.1:5055") }, {} }, // an address, not an endpoint
		{ EPanel::ArriCap, { TEXT("256.0.0.1") }, {} },
		{ EPanel::RedRcp1, { TEXT("10.0.0.7") }, { "10.0.0.7:1111|" } },
		{ EPanel::RedRcp1, { TEXT("") }, {} },
		{ EPanel::RedRcp1, { TEXT("red") }, {} },
		// The MIRAX 2 box takes an endpoint; a committed text that is none falls back to any address.
		{ EPanel::MIRAX2, { TEXT("239.1.2.3:5000") }, { "239.1.2.3:5000" } },
		{ EPanel::MIRAX2, { TEXT("192.168.1.20:60608") }, { "192.168.1.20:60608" } },
		{ EPanel::MIRAX2, { TEXT("no endpoint") }, { "0.0.0.0:60608" } },
		{ EPanel::MIRAX2, { TEXT("") }, { "0.0.0.0:60608" } },
		{ EPanel::MIRAX2, { TEXT("236.12.12.12") }, { "0.0.0.0:60608" } },
		{ EPanel::MIRAX2, { TEXT("1.2.3.4:70000") }, { "0.0.0.0:60608" } },
		// The text panels pass the text on unchecked.
		{ EPanel::Blackmagic, { TEXT("") }, { "" } },
		{ EPanel::Blackmagic, { TEXT("cam-a") }, { "cam-a" } },
		{ EPanel::Blackmagic, { TEXT("127.0.0.1:9090") }, { "127.0.0.1:9090" } },
		{ EPanel::RedRcp, { TEXT("") }, { "" } },
		{ EPanel::RedRcp, { TEXT("cam-a") }, { "cam-a" } },
	};
	for (const FCase& Case : Cases)
	{
		std::string Trace = PanelName(Case.Panel);
		for (const TCHAR* Typed : Case.Typed)
		{
			// A null entry shows as "-" in the trace.
			Trace += std::string(" \"") + (Typed ? Narrow(Typed) : "-") + "\"";
		}
		SCOPED_TRACE(Trace);
		const FPanelUnderTest Panel = MakePanel(Case.Panel);
		for (size_t Index = 0; Index < Case.Typed.size(); ++Index)
		{
			// Index is also the box index, so a null entry keeps that box's default while later
			// entries still reach later boxes.
			if (Case.Typed[Index])
			{
				Panel.Enter(Index, Case.Typed[Index]);
			}
		}
		// Ok is handled whether or not anything fires.
		EXPECT_TRUE(Panel.PressOk().IsEventHandled());
		// The whole list is compared, so a case expects exactly one firing or none.
		EXPECT_EQ(*Panel.Fired, Case.Fired);
	}
}

TEST(CreationPanels, ACommitKeepsTheTextAndOnlyTheMIRAX2BoxCorrectsIt)
{
	struct FCase
	{
		EPanel Panel;
		const TCHAR* Typed;
		std::string BoxAfterCommit;
	};
	const FCase Cases[] = {
		{ EPanel::ArriCap, TEXT("10.1.2.3"), "10.1.2.3" },
		{ EPanel::ArriCap, TEXT("not an address"), "not an address" },
		{ EPanel::RedRcp1, TEXT("x"), "x" },
		{ EPanel::Blackmagic, TEXT("cam-a"), "cam-a" },
		{ EPanel::RedRcp, TEXT(""), "" },
		{ EPanel::MIRAX2, TEXT("239.1.2.3:5000"), "239.1.2.3:5000" },
		{ EPanel::MIRAX2, TEXT("236.12.12.12:60608"), "236.12.12.12:60608" },
		{ EPanel::MIRAX2, TEXT("bad"), "0.0.0.0:60608" },
	};
	// Enter, a loss of focus and Escape alike: the kind of commit is not looked at.
	for (ETextCommit::Type CommitType : { ETextCommit::OnEnter, ETextCommit::OnUserMovedFocus, ETextCommit::Default, ETextCommit::OnCleared })
	{
		for (const FCase& Case : Cases)
		{
			// The commit kind appears in the trace as its integer value.
			SCOPED_TRACE(std::string(PanelName(Case.Panel)) + " \"" + Narrow(Case.Typed) + "\" commit " + std::to_string(int(CommitType)));
			const FPanelUnderTest Panel = MakePanel(Case.Panel);
			Panel.Enter(0, Case.Typed, CommitType);
			EXPECT_EQ(Panel.BoxText(0), Case.BoxAfterCommit);
			// A commit by itself never fires the event.
			EXPECT_TRUE(Panel.Fired->empty());
		}
	}

	// A text typed but not committed stays as typed, and "Ok" reads it as it stands.
	const FPanelUnderTest Mirax = MakePanel(EPanel::MIRAX2);
	// Typed without a commit, so the MIRAX 2 correction does not run.
	Mirax.Box(0)->TypeText(FText::FromString(TEXT("bad")));
	EXPECT_TRUE(Mirax.PressOk().IsEventHandled());
	// Ok fired nothing for "bad" and did not correct the box either.
	EXPECT_EQ(Mirax.BoxText(0), "bad");
	EXPECT_TRUE(Mirax.Fired->empty());
	// A valid endpoint typed without a commit is enough for Ok to fire it.
	Mirax.Box(0)->TypeText(FText::FromString(TEXT("239.9.9.9:7000")));
	Mirax.PressOk();
	EXPECT_EQ(*Mirax.Fired, std::vector<std::string>({ "239.9.9.9:7000" }));
}

TEST(CreationPanels, EachPressFiresAgainWithTheTextsAsTheyThenStand)
{
	for (EPanel Kind : AllPanels)
	{
		SCOPED_TRACE(PanelName(Kind));
		const FPanelUnderTest Panel = MakePanel(Kind);
		// Two presses with nothing changed record identical entries, so a press consumes no state.
		Panel.PressOk();
		Panel.PressOk();
		ASSERT_EQ(Panel.Fired->size(), 2u);
		EXPECT_EQ((*Panel.Fired)[0], (*Panel.Fired)[1]);

		// Nothing was closed, cleared or disabled: the next press reads the new text.
		Panel.Enter(0, Kind == EPanel::MIRAX2 ? TEXT("10.9.8.7:1234") : TEXT("10.9.8.7"));
		Panel.PressOk();
		ASSERT_EQ(Panel.Fired->size(), 3u);
		// rfind at position 0 is a prefix check. The entry may go on with ":5055|vole", ":1111|"
		// or ":1234", or end there for the text panels.
		EXPECT_EQ((*Panel.Fired)[2].rfind("10.9.8.7", 0), 0u) << (*Panel.Fired)[2];
	}
}

TEST(CreationPanels, OkIsHandledWithoutFiringWhenABoxIsGoneOrNothingListens)
{
	for (EPanel Kind : AllPanels)
	{
		SCOPED_TRACE(PanelName(Kind));
		// An unbound panel still reports the click as handled.
		const FPanelUnderTest Unbound = MakePanel(Kind, false);
		EXPECT_TRUE(Unbound.PressOk().IsEventHandled());

		// Each box in turn leaves the tree (the panel only holds it weakly): "Ok" fires nothing.
		const size_t NumBoxes = WidgetTreeText::FindAll(MakePanel(Kind).Widget.ToSharedRef(), TEXT("SEditableTextBox")).size();
		// A fresh panel per box, so each run removes only one row.
		for (size_t BoxIndex = 0; BoxIndex < NumBoxes; ++BoxIndex)
		{
			const FPanelUnderTest Panel = MakePanel(Kind);
			{
				// Each setting row is one SHorizontalBox holding one text box, so row BoxIndex
				// holds box BoxIndex.
				const TSharedRef<SWidget> Row = WidgetTreeText::FindAll(Panel.Widget.ToSharedRef(), TEXT("SHorizontalBox"))[BoxIndex];
				// The first vertical box found is the panel's column of rows.
				const TSharedRef<SVerticalBox> Column = StaticCastSharedRef<SVerticalBox>(WidgetTreeText::FindAll(Panel.Widget.ToSharedRef(), TEXT("SVerticalBox"))[0]);
				// RemoveSlot returns INDEX_NONE when Row is not a child. The block ends here so
				// Row and Column are released, and the test keeps no reference to the removed row.
				ASSERT_NE(Column->RemoveSlot(Row), INDEX_NONE);
			}
			// One box fewer confirms the row went.
			EXPECT_EQ(WidgetTreeText::FindAll(Panel.Widget.ToSharedRef(), TEXT("SEditableTextBox")).size(), NumBoxes - 1);
			EXPECT_TRUE(Panel.PressOk().IsEventHandled());
			EXPECT_TRUE(Panel.Fired->empty());
		}
	}
}

TEST(CreationPanels, ABoxThatOutlivesItsPanelCommitsToNobody)
{
	for (EPanel Kind : AllPanels)
	{
		SCOPED_TRACE(PanelName(Kind));
		// Not const, since the test resets its Widget.
		FPanelUnderTest Panel = MakePanel(Kind);
		const TSharedRef<SEditableTextBox> Box = Panel.Box(0);
		const TSharedRef<SWidget> Button = WidgetTreeText::FindAll(Panel.Widget.ToSharedRef(), TEXT("SButton"))[0];
		// Drops the test's only reference to the panel; the box and button stay alive through the
		// references taken above.
		Panel.Widget.Reset();

		Box->TypeText(FText::FromString(TEXT("bad")));
		Box->CommitText(ETextCommit::OnEnter);
		// Even "bad" on the MIRAX 2 box stays as typed: nothing runs the correction once the panel
		// is gone.
		EXPECT_EQ(Narrow(Box->GetText().ToString()), "bad");
		EXPECT_TRUE(StaticCastSharedRef<SButton>(Button)->SimulateClick().IsEventHandled());
		// The click is handled and fires nothing.
		EXPECT_TRUE(Panel.Fired->empty());
	}
}
