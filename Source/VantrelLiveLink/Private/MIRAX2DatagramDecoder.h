// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "LiveLinkTypes.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"

class ULiveLinkRole;
struct FSensorData;

// The kinds of subject a MIRAX 2 datagram updates; each has its own role and static data.
enum class EMIRAX2SubjectKind : uint8
{
	// A line record: a lens, with the film back from the source's settings and 29 properties.
	LineLens,
	// "encoder_data": a camera named after it with " Encoders".
	Encoders,
	// "distortion_data": a lens named after the camera with " Lens".
	Lens,
	// "camera_transform_data": a camera with location and rotation, named after it alone; 6 properties.
	CameraTransform,
	// "controller_data": a basic subject named after the controller with " Controller"; 7 properties.
	Controller,

	Count
};

// One subject a datagram updates: its kind, its name as the datagram gives it, and its frame.
struct FMIRAX2Subject
{
	EMIRAX2SubjectKind Kind = EMIRAX2SubjectKind::Encoders;
	FString Name;
	FLiveLinkFrameDataStruct FrameData;
};

// What became of one datagram.
enum class EMIRAX2DatagramResult : uint8
{
	// A JSON object or a line record: its subjects were handed out (a JSON object may name none).
	Decoded,
	// JSON that does not parse, or parses to something other than an object: nothing handed out.
	NotAnObject,
	// A line record of fewer than 41 fields: nothing handed out.
	ShortLine,
	// A line record whose focal-length pair would not be finite with this sensor size (a width or height
	// of 0): nothing handed out.
	UnusableSensorSize,
};

// Turns one MIRAX 2 datagram into the frames of the subjects it updates. It knows nothing of sockets or of
// the Live Link client: the source pushes what it hands out. No value that is not finite reaches a frame:
// such a number leaves its field as the fresh frame has it.
class FMIRAX2DatagramDecoder
{
public:
	// Decodes Num bytes (each byte one character of the same code): a line record when any byte is 0xF3,
	// JSON otherwise. Hands out the subjects in the datagram's order (JSON: encoder, distortion, camera
	// transform, controller), each once. The line record's focal-length pair is read with Sensor.
	static EMIRAX2DatagramResult Decode(const uint8* Data, int32 Num, const FSensorData& Sensor, TFunctionRef<void(FMIRAX2Subject&&)> OnSubject);

	// The role a subject of this kind is pushed with.
	static TSubclassOf<ULiveLinkRole> GetRole(EMIRAX2SubjectKind Kind);

	// The static data of a subject of this kind; the line-record lens takes its film back from Sensor.
	static FLiveLinkStaticDataStruct MakeStaticData(EMIRAX2SubjectKind Kind, const FSensorData& Sensor);
};
