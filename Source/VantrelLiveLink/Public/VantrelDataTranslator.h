// Copyright Vantrel. All Rights Reserved.

#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Roles/LiveLinkCameraTypes.h"

#include "VantrelDataTranslator.generated.h"

class FSocket;
class ISocketSubsystem;

// The compact camera value record that Blueprints read from a Live Link camera.
USTRUCT(BlueprintType)
struct FVantrelValues
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 colorTemperature = 5600;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 tint = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	int32 iso = 800;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	float shutterSpeed = 180.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	bool recordState = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	bool syncState = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vantrel")
	FString cameraName = TEXT("camera");
};

// Actor component that turns the camera subjects of this plug-in into Blueprint values, and re-sends a
// Live Link camera as a MIRAX 2 encoder datagram.
UCLASS(ClassGroup = (Custom), BlueprintType, Blueprintable, meta = (BlueprintSpawnableComponent))
class VANTRELLIVELINK_API UVantrelDataTranslator : public UActorComponent
{
	GENERATED_BODY()

public:
	// UObject interface
	// Closes and destroys the datagram socket, when there is one.
	virtual void BeginDestroy() override;
	// End UObject interface

	UFUNCTION(BlueprintCallable, Category = "Vantrel")
	static FVantrelValues MakeVantrelValues(TArray<float> values);

	UFUNCTION(BlueprintCallable, Category = "Vantrel")
	static FVantrelValues MakeVantrelValuesFromFrameData(FLiveLinkCameraFrameData frameData);

	/**
	 * Sends the camera's focal length, focus distance and aperture, its name and timecode as a MIRAX 2
	 * "encoder_data" datagram over UDP, from local port 60608. The first call that makes a socket fixes where
	 * every datagram goes (IP_Address and port) and how (isMulticast: joins the group); later calls only send.
	 * An empty overrideCameraName keeps the frame's "name". False when no socket could be made or the send
	 * failed.
	 */
	UFUNCTION(BlueprintCallable, Category = "Vantrel")
	bool TranslateLiveLinkCameraToMirax(FLiveLinkCameraBlueprintData cameraData, FString IP_Address = TEXT("236.12.12.12"), int32 port = 60608, bool isMulticast = true, FString overrideCameraName = TEXT(""));

private:
	// Makes the socket, once: false when the platform gives none (the next call tries again).
	bool SetUpSocket(const FString& InAddress, int32 InPort, bool bInMulticast);

	// Where datagrams go; set when the socket is set up.
	FIPv4Endpoint RemoteEndpoint;

	// The address the socket is bound to: any address and LocalPort.
	FIPv4Endpoint LocalEndpoint;

	// The UDP socket, made by the first call that succeeds in making one; owned by the component.
	FSocket* Socket = nullptr;

	// The socket subsystem, kept once a socket exists.
	ISocketSubsystem* SocketSubsystem = nullptr;

	// The local port every datagram leaves from.
	int32 LocalPort = 60608;
};
