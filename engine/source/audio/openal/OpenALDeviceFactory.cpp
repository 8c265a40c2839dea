#include <audio/openal/OpenALDeviceFactory.h>

#include "QuietDeviceOpen.h"

#include <AL/alext.h>

#include <condition_variable>
#include <mutex>

namespace audio {

namespace {

// The device OpenAL chooses by default. Its context has no auxiliary sends: an output plays one
// source with no effects, and each send would add a set of filters to each of OpenAL's 256 voices,
// three quarters of a megabyte that it zeroes. Both may be opened ahead of the first output, on
// another thread; the next output takes them.
class SystemDeviceFactory : public OpenALDeviceFactory
{
public:
	ALCdevice* openDevice(const AudioConfiguration&) override
	{
		{
			std::unique_lock<std::mutex> lock(m_mutex);
			m_changed.wait(lock, [this] { return m_ahead != OPENING; });
			if (m_ahead == OPENED)
			{
				// Taken as it came, a missing device too: opening again would meet the same system.
				m_ahead = NONE;
				m_takenContext = m_aheadContext;
				m_aheadContext = nullptr;
				ALCdevice* device = m_aheadDevice;
				m_aheadDevice = nullptr;
				return device;
			}
		}
		return open();
	}

	ALCcontext* createContext(ALCdevice* device, const AudioConfiguration&) override
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			ALCcontext* context = m_takenContext;
			m_takenContext = nullptr;
			if (context && alcGetContextsDevice(context) == device)
				return context;
			if (context)
				alcDestroyContext(context);
		}
		return newContext(device);
	}

	void openAhead()
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			if (m_ahead != NONE)
				return;
			m_ahead = OPENING;
		}
		ALCdevice* device = open();
		ALCcontext* context = device ? newContext(device) : nullptr;
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			m_aheadDevice = device;
			m_aheadContext = context;
			m_ahead = OPENED;
		}
		m_changed.notify_all();
	}

	void closeAhead()
	{
		std::unique_lock<std::mutex> lock(m_mutex);
		m_changed.wait(lock, [this] { return m_ahead != OPENING; });
		if (m_ahead != OPENED)
			return;
		if (m_aheadContext)
			alcDestroyContext(m_aheadContext);
		if (m_aheadDevice)
			alcCloseDevice(m_aheadDevice);
		m_aheadContext = nullptr;
		m_aheadDevice = nullptr;
		m_ahead = NONE;
	}

private:
	enum Ahead
	{
		NONE,
		OPENING,
		OPENED
	};

	static ALCcontext* newContext(ALCdevice* device)
	{
		const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
		return alcCreateContext(device, attributes);
	}

	static ALCdevice* open()
	{
		// Without a device the output says so in one line of its own.
		QuietDeviceOpen quiet;
		return alcOpenDevice(nullptr);
	}

	std::mutex m_mutex;
	std::condition_variable m_changed;
	Ahead m_ahead = NONE;
	ALCdevice* m_aheadDevice = nullptr;
	ALCcontext* m_aheadContext = nullptr;
	// The context opened ahead, from the taking of its device until the output asks for a context.
	ALCcontext* m_takenContext = nullptr;
};

// Never destroyed: a device may still be opening ahead on another thread while the program ends.
SystemDeviceFactory& systemDevices()
{
	static SystemDeviceFactory* factory = new SystemDeviceFactory;
	return *factory;
}

} // namespace

OpenALDeviceFactory& OpenALDeviceFactory::systemDefault()
{
	return systemDevices();
}

void OpenALDeviceFactory::openSystemDefaultAhead()
{
	systemDevices().openAhead();
}

void OpenALDeviceFactory::closeSystemDefaultOpenedAhead()
{
	systemDevices().closeAhead();
}

} // audio
