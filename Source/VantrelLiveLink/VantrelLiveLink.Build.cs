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
			// The translator component's public header holds its MIRAX 2 sender's endpoints.
			"Networking",
		});

		PrivateDependencyModuleNames.AddRange(new string[]
		{
			"Json",
			"Sockets",
			"WebSockets",
			"Slate",
			"SlateCore",
			// The lens role of the MIRAX 2 lens subjects; a module of the engine's LiveLinkLens plug-in,
			// which the .uplugin lists for that reason.
			"LiveLinkLens",
		});
	}
}
