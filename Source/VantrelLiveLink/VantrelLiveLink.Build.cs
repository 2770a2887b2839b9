// Copyright Vantrel. All Rights Reserved.

using System.IO;
using UnrealBuildTool;

public class VantrelLiveLink : ModuleRules
{
	public VantrelLiveLink(ReadOnlyTargetRules Target) : base(Target)
	{
		PCHUsage = ModuleRules.PCHUsageMode.UseExplicitOrSharedPCHs;

		// The generated CAP parser reports malformed packets by throwing; the source catches at its edge.
		bEnableExceptions = true;

		// The generated CAP parser and the Kaitai runtime under it (Private/CapParser/kaitai) are part of
		// the module; they include each other relative to this folder.
		PrivateIncludePaths.Add(Path.Combine(ModuleDirectory, "Private", "CapParser"));

		PublicDependencyModuleNames.AddRange(new string[]
		{
			"Core",
			"CoreUObject",
			"Engine",
			"LiveLinkInterface",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"Json",
			"Networking",
			"Sockets",
			"WebSockets",
		});
	}
}
