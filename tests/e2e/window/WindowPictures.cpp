#include "WindowPictures.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace Breakwall::Testing
{
int RunProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout)
{
    pid_t child = fork();
    if (child == 0)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Engine::Vector3 Picture::MeanAround(float fromLeft, float fromBottom, int radius) const
{
    int cx = static_cast<int>(fromLeft * static_cast<float>(width));
    int cy = height - 1 - static_cast<int>(fromBottom * static_cast<float>(height));
    Engine::Vector3 sum(0);
    int count = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
        {
            const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
            sum += Engine::Vector3(p[0], p[1], p[2]) / 255.0f;
            ++count;
        }
    return sum / static_cast<float>(count);
}

size_t Picture::ColourCount() const
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return colours.size();
}

size_t Picture::PixelsOf(Engine::Vector3 colour, float tolerance) const
{
    size_t count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    {
        Engine::Vector3 seen = Engine::Vector3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
        Engine::Vector3 off = glm::abs(seen - colour);
        count += off.r <= tolerance && off.g <= tolerance && off.b <= tolerance ? 1 : 0;
    }
    return count;
}

Picture Load(const std::string& path)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data)
    {
        picture.rgb.assign(data, data + static_cast<size_t>(picture.width * picture.height * 3));
        stbi_image_free(data);
    }
    return picture;
}

bool IsShadeOf(Engine::Vector3 seen, Engine::Vector3 colour)
{
    float brightness = glm::length(seen) / glm::length(colour);
    float similarity = glm::dot(glm::normalize(seen), glm::normalize(colour));
    return brightness > 0.5f && brightness < 1.8f && similarity > 0.995f;
}
} // namespace Breakwall::Testing
