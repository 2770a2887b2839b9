/*
 * Renders the description records as an indented plain-text listing: a header line with the count
 * of each kind, then, for each type, a blank line and a block. The block holds the head line, the
 * fields, enum entries, properties and functions. FTextListing collects the text, and its Field
 * writes a padded label before the value, dropping the line when the value is empty. Metadata keys
 * that already have lines of their own are filtered out of the meta line.
 */
#include "TypeListingText.h"

#include "TypeDescription.h"

#include <algorithm>

namespace
{
	/** Indentation of one nesting level. */
	constexpr int32 IndentWidth = 4;
	/** Width of the label column ("specifiers", "category" ...), so the values line up. */
	constexpr int32 LabelWidth = 12;

	class FTextListing
	{
	public:
		void Line(int32 Depth, const FString& Text)
		{
			// Each depth level adds four spaces, so depth 2 gives eight.
			Out += FString::ChrN(Depth * IndentWidth, TEXT(' '));
			Out += Text;
			Out += TEXT("\n");
		}

		/** "label       value", left out when the value is empty. */
		void Field(int32 Depth, const TCHAR* Label, const FString& Value)
		{
			if (!Value.IsEmpty())
			{
				// RightPad pads the label to at least twelve characters, so "specifiers", which
				// has ten, gets two spaces before the value.
				Line(Depth, FString(Label).RightPad(LabelWidth) + Value);
			}
		}

		FString Out;
	};

	FString Join(const TArray<FString>& Items, const TCHAR* Separator)
	{
		FString Joined;
		for (const FString& Item : Items)
		{
			// Because the test is on Joined, not on the index, a leading empty item adds no
			// separator before the next one.
			if (!Joined.IsEmpty())
			{
				Joined += Separator;
			}
			Joined += Item;
		}
		return Joined;
	}

	/** The text in double quotes, with quotes, backslashes and line breaks escaped as in C++. */
	FString Quoted(const FString& Text)
	{
		FString Out = TEXT("\"");
		for (const TCHAR Char : Text)
		{
			// Only these three characters are escaped; all others, carriage returns and tabs
			// included, are copied as they are.
			switch (Char)
			{
			case TEXT('"'): Out += TEXT("\\\""); break;
			case TEXT('\\'): Out += TEXT("\\\\"); break;
			case TEXT('\n'): Out += TEXT("\\n"); break;
			default: Out.AppendChar(Char); break;
			}
		}
		return Out + TEXT("\"");
	}

	/** Key="value" pairs, leaving out the keys the listing shows on lines of their own. */
	FString MetaDataText(const FMetaDataList& MetaData, std::initializer_list<const TCHAR*> ShownElsewhere = {})
	{
		TArray<FString> Items;
		for (const TPair<FString, FString>& Pair : MetaData)
		{
			// Keys are matched by case-sensitive prefix, so "CPP_Default_" hides every
			// per-parameter default key, and "Category" hides any key that starts with it.
			const bool bShown = std::any_of(ShownElsewhere.begin(), ShownElsewhere.end(),
				[&Pair](const TCHAR* Prefix) { return Pair.Key.StartsWith(Prefix, ESearchCase::CaseSensitive); });
			if (!bShown)
			{
				Items.Add(Pair.Key + TEXT("=") + Quoted(Pair.Value));
			}
		}
		return Join(Items, TEXT(", "));
	}

	FString ParamText(const FParamDesc& Param)
	{
		TArray<FString> Qualifiers;
		if (Param.bConst)
		{
			Qualifiers.Add(TEXT("const"));
		}
		if (Param.bReference)
		{
			Qualifiers.Add(TEXT("ref"));
		}
		if (Param.bOut)
		{
			Qualifiers.Add(TEXT("out"));
		}
		FString Text = Param.Name + TEXT(": ") + Param.Type;
		if (!Qualifiers.IsEmpty())
		{
			// Example: a const-reference input named Value of type FVector prints as "Value:
			// FVector (const ref)".
			Text += TEXT(" (") + Join(Qualifiers, TEXT(" ")) + TEXT(")");
		}
		if (Param.Default.IsSet())
		{
			Text += TEXT(" = ") + Quoted(Param.Default.GetValue());
		}
		return Text;
	}

	void WriteTypeText(FTextListing& Listing, const FTypeDesc& Type)
	{
		// Indexed by EKind, so this array must keep the order Class, Struct, Enum.
		static const TCHAR* const KindWords[] = { TEXT("class"), TEXT("struct"), TEXT("enum") };
		FString Head = FString(KindWords[int32(Type.Kind)]) + TEXT(" ") + Type.Name;
		if (!Type.Super.IsEmpty())
		{
			Head += TEXT(" : ") + Type.Super;
		}
		Listing.Line(0, Head);
		Listing.Field(1, TEXT("specifiers"), Join(Type.Specifiers, TEXT(", ")));
		Listing.Field(1, TEXT("flags"), Join(Type.Flags, TEXT(" | ")));
		Listing.Field(1, TEXT("config"), Type.ConfigName);
		Listing.Field(1, TEXT("meta"), MetaDataText(Type.MetaData));
		// Only enums carry entries and only classes carry functions, so these loops write nothing
		// for other kinds.
		for (const FEnumEntryDesc& Entry : Type.Entries)
		{
			FString Text = FString::Printf(TEXT("%s = %lld"), *Entry.Name, static_cast<long long>(Entry.Value));
			if (!Entry.DisplayName.IsEmpty())
			{
				Text += TEXT("  DisplayName=") + Quoted(Entry.DisplayName);
			}
			Listing.Line(1, Text);
		}
		for (const FPropertyDesc& Property : Type.Properties)
		{
			Listing.Line(1, TEXT("property ") + Property.Name + TEXT(": ") + Property.Type);
			Listing.Field(2, TEXT("specifiers"), Join(Property.Specifiers, TEXT(", ")));
			Listing.Field(2, TEXT("category"), Property.Category);
			Listing.Field(2, TEXT("meta"), MetaDataText(Property.MetaData, { TEXT("Category") }));
		}
		for (const FFunctionDesc& Function : Type.Functions)
		{
			Listing.Line(1, TEXT("function ") + Function.Name);
			Listing.Field(2, TEXT("specifiers"), Join(Function.Specifiers, TEXT(", ")));
			Listing.Field(2, TEXT("flags"), Join(Function.Flags, TEXT(" | ")));
			Listing.Field(2, TEXT("category"), Function.Category);
			Listing.Field(2, TEXT("display"), Function.DisplayName);
			Listing.Field(2, TEXT("meta"), MetaDataText(Function.MetaData, { TEXT("Category"), TEXT("DisplayName"), TEXT("CPP_Default_") }));
			for (const FParamDesc& Param : Function.Params)
			{
				// The return value stays in field order among the parameters but is shown by its
				// type alone.
				if (Param.bReturn)
				{
					Listing.Field(2, TEXT("return"), Param.Type);
				}
				else
				{
					Listing.Field(2, TEXT("param"), ParamText(Param));
				}
			}
		}
	}
}

FString HostTypeListingText::Write(const TCHAR* InPackageName, const TArray<FTypeDesc>& InTypes)
{
	FTextListing Listing;
	// Counts is indexed by EKind, one slot for each of its three values. Example: one class and
	// two enums give "Pkg: 1 class, 0 structs, 2 enums".
	int32 Counts[3] = {};
	for (const FTypeDesc& Type : InTypes)
	{
		++Counts[int32(Type.Kind)];
	}
	Listing.Line(0, FString::Printf(TEXT("%s: %d %s, %d %s, %d %s"), InPackageName, Counts[0], Counts[0] == 1 ? TEXT("class") : TEXT("classes"),
		Counts[1], Counts[1] == 1 ? TEXT("struct") : TEXT("structs"), Counts[2], Counts[2] == 1 ? TEXT("enum") : TEXT("enums")));
	for (const FTypeDesc& Type : InTypes)
	{
		// A blank line comes before every type, including the first, which separates it from the
		// header.
		Listing.Line(0, FString());
		WriteTypeText(Listing, Type);
	}
	return Listing.Out;
}
