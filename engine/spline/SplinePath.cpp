// The centripetal Catmull-Rom curve of a spline path and its arc-length table.
#include "engine/spline/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace Engine
{
namespace
{
// Arc-length samples are spaced about this far apart (world units), with at least
// MinSamplesPerSegment per segment, so that chord sums match the true length closely on
// tight bends as well as on long straights.
constexpr float SampleSpacing = 0.25f;
constexpr int MinSamplesPerSegment = 32;
constexpr int MaxSamplesPerSegment = 8192;
// Points closer than this (local units) count as one.
constexpr float DuplicateDistance = 1e-5f;

double ClampPercent(double percent)
{
    if (!(percent > 0.0)) // also catches NaN
        return 0.0;
    return percent > 1.0 ? 1.0 : percent;
}

// One segment as a cubic in u = 0..1: p(u) = ((a u + b) u + c) u + d.
struct Cubic
{
    Vector3 a, b, c, d;
    Vector3 Position(float u) const { return ((a * u + b) * u + c) * u + d; }
    Vector3 Derivative(float u) const { return (a * (3.0f * u) + b * 2.0f) * u + c; }
};

// The segment from p1 to p2 of the centripetal (alpha 0.5) Catmull-Rom spline through
// p0..p3, in its Hermite form: the tangents at p1 and p2 are those of the non-uniform spline
// with knot intervals sqrt(|chord|), scaled to the unit parameter of the segment.
Cubic CentripetalSegment(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3)
{
    float d0 = std::sqrt(glm::length(p1 - p0));
    float d1 = std::sqrt(glm::length(p2 - p1));
    float d2 = std::sqrt(glm::length(p3 - p2));
    Vector3 m1 = (p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1;
    Vector3 m2 = (p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2;
    m1 *= d1;
    m2 *= d1;
    Cubic cubic;
    cubic.d = p1;
    cubic.c = m1;
    cubic.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    cubic.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
    return cubic;
}

Vector3 TransformPoint(const Matrix4& m, Vector3 p)
{
    return Vector3(m * Vector4(p, 1.0f));
}
Vector3 TransformDirection(const Matrix4& m, Vector3 v)
{
    return Vector3(m * Vector4(v, 0.0f));
}
} // namespace

struct SplinePath::Cache
{
    // What the table was built from.
    bool built = false;
    std::vector<Vector3> sourcePoints;
    Matrix4 localToWorld{1.0f};

    // The curve, in local space: segment i runs from distinct point i to i + 1.
    std::vector<Cubic> segments;
    // For each control point, the index of the distinct point it stands on.
    std::vector<size_t> distinctIndex;
    // Arc-length table: at sample k the curve parameter (segment + u), the world distance from
    // the start and the world position. Sample segmentFirstSample[i] is where segment i begins.
    std::vector<double> params;
    std::vector<double> distances;
    std::vector<Vector3> positions;
    std::vector<size_t> segmentFirstSample;
    double length = 0.0;
    // The one point of a path without segments (world).
    Vector3 lonePoint{0, 0, 0};

    void Build(const std::vector<Vector3>& points, const Matrix4& matrix, const std::string& owner);
};

void SplinePath::Cache::Build(const std::vector<Vector3>& points, const Matrix4& matrix, const std::string& owner)
{
    bool pointsChanged = !built || sourcePoints != points;
    built = true;
    sourcePoints = points;
    localToWorld = matrix;
    segments.clear();
    distinctIndex.clear();
    params.clear();
    distances.clear();
    positions.clear();
    segmentFirstSample.clear();
    length = 0.0;

    std::vector<Vector3> distinct;
    distinct.reserve(points.size());
    for (const Vector3& point : points)
    {
        if (distinct.empty() || glm::length(point - distinct.back()) > DuplicateDistance)
            distinct.push_back(point);
        distinctIndex.push_back(distinct.size() - 1);
    }

    if (distinct.size() < 2)
    {
        lonePoint = TransformPoint(matrix, distinct.empty() ? Vector3(0) : distinct.front());
        if (pointsChanged)
            Debug::LogWarning("The spline path on " + owner +
                              " has fewer than two distinct points, so it has no length.");
        return;
    }

    // Mirrored phantoms continue the path straight beyond its ends.
    size_t count = distinct.size();
    auto pointAt = [&](std::ptrdiff_t i) -> Vector3
    {
        if (i < 0)
            return 2.0f * distinct[0] - distinct[1];
        if (i >= static_cast<std::ptrdiff_t>(count))
            return 2.0f * distinct[count - 1] - distinct[count - 2];
        return distinct[static_cast<size_t>(i)];
    };
    for (size_t i = 0; i + 1 < count; ++i)
    {
        auto at = static_cast<std::ptrdiff_t>(i);
        segments.push_back(CentripetalSegment(pointAt(at - 1), pointAt(at), pointAt(at + 1), pointAt(at + 2)));
    }

    Vector3 previous = TransformPoint(matrix, segments[0].Position(0.0f));
    params.push_back(0.0);
    distances.push_back(0.0);
    positions.push_back(previous);
    double travelled = 0.0;
    for (size_t s = 0; s < segments.size(); ++s)
    {
        segmentFirstSample.push_back(params.size() - 1);
        float chord = glm::length(TransformPoint(matrix, distinct[s + 1]) - TransformPoint(matrix, distinct[s]));
        int samples =
            std::clamp(static_cast<int>(std::ceil(chord / SampleSpacing)), MinSamplesPerSegment, MaxSamplesPerSegment);
        for (int k = 1; k <= samples; ++k)
        {
            float u = static_cast<float>(k) / static_cast<float>(samples);
            Vector3 position = TransformPoint(matrix, segments[s].Position(u));
            travelled += glm::length(position - previous);
            previous = position;
            params.push_back(static_cast<double>(s) + static_cast<double>(u));
            distances.push_back(travelled);
            positions.push_back(position);
        }
    }
    segmentFirstSample.push_back(params.size() - 1);
    length = travelled;
}

SplinePath::SplinePath() : cache_(std::make_unique<Cache>()) {}
SplinePath::~SplinePath() = default;

const SplinePath::Cache& SplinePath::Current() const
{
    // A path of a template, outside any world, is only measured while its file is checked: it
    // keeps no table of its own but uses the one that such paths share, so that the templates
    // of every level do not each hold a table. The table is what its points and matrix make,
    // whichever path asks, so sharing it changes no answer.
    static Cache shared;
    Cache& cache = Owner().GetWorld() ? *cache_ : shared;
    // Compared bit for bit: what was built from the same bits is what a rebuild would make.
    const Matrix4& matrix = GetTransform().LocalToWorld();
    const std::vector<Vector3>& source = cache.sourcePoints;
    bool same = cache.built && std::memcmp(&cache.localToWorld, &matrix, sizeof(Matrix4)) == 0 &&
                source.size() == points_.size() &&
                (points_.empty() || std::memcmp(source.data(), points_.data(), points_.size() * sizeof(Vector3)) == 0);
    if (!same)
        cache.Build(points_, matrix, Owner().Name());
    return cache;
}

float SplinePath::Length(double from, double to) const
{
    double length = Current().length;
    return static_cast<float>(std::abs(ClampPercent(to) - ClampPercent(from)) * length);
}

float SplinePath::DistanceAt(double percent) const
{
    return static_cast<float>(ClampPercent(percent) * Current().length);
}

double SplinePath::PercentAt(double distance) const
{
    double length = Current().length;
    return length > 0.0 ? ClampPercent(distance / length) : 0.0;
}

double SplinePath::Travel(double fromPercent, float distance) const
{
    double length = Current().length;
    if (!(length > 0.0))
        return ClampPercent(fromPercent);
    return ClampPercent((ClampPercent(fromPercent) * length + static_cast<double>(distance)) / length);
}

double SplinePath::PercentOfPoint(size_t index) const
{
    const Cache& cache = Current();
    if (cache.segments.empty())
        return 0.0;
    size_t distinct = cache.distinctIndex[std::min(index, cache.distinctIndex.size() - 1)];
    return cache.distances[cache.segmentFirstSample[distinct]] / cache.length;
}

SplineSample SplinePath::Evaluate(double percent) const
{
    const Cache& cache = Current();
    SplineSample sample;
    sample.percent = ClampPercent(percent);
    if (cache.segments.empty() || !(cache.length > 0.0))
    {
        // Nothing to follow: the lone point, turned as the object is.
        sample.position = cache.segments.empty() ? cache.lonePoint : cache.positions.front();
        sample.rotation = GetTransform().Rotation();
    }
    else
    {
        double distance = sample.percent * cache.length;
        auto above = std::upper_bound(cache.distances.begin(), cache.distances.end(), distance);
        size_t k = static_cast<size_t>(std::max<std::ptrdiff_t>(above - cache.distances.begin() - 1, 0));
        k = std::min(k, cache.distances.size() - 2);
        double span = cache.distances[k + 1] - cache.distances[k];
        double blend = span > 0.0 ? std::clamp((distance - cache.distances[k]) / span, 0.0, 1.0) : 0.0;
        double param = cache.params[k] + blend * (cache.params[k + 1] - cache.params[k]);
        size_t segment = std::min(static_cast<size_t>(param), cache.segments.size() - 1);
        auto u = static_cast<float>(param - static_cast<double>(segment));

        const Cubic& cubic = cache.segments[segment];
        sample.position = TransformPoint(cache.localToWorld, cubic.Position(u));
        Vector3 tangent = TransformDirection(cache.localToWorld, cubic.Derivative(u));
        if (glm::dot(tangent, tangent) < 1e-12f)
            tangent = cache.positions[k + 1] - cache.positions[k]; // a stationary point: use the chord
        sample.rotation = Math::LookRotation(tangent, Math::Up);
    }
    sample.forward = sample.rotation * Math::Forward;
    sample.up = sample.rotation * Math::Up;
    sample.right = sample.rotation * Math::Right;
    return sample;
}
} // namespace Engine
