// Throw prediction figure: one aim move event of the basketball phase, which
// creates the probe ball, steps the world once per dot (12) and destroys it.
// A batch of moves per repetition keeps the figure above the clock's grain.
#include "Bench.hpp"

#include "engine/core/Node.hpp"
#include "game/physics/BallFlight.hpp"

#include <memory>
#include <vector>

namespace {

constexpr int kMovesPerRun = 100;
constexpr int kRepetitions = 60;
constexpr eng::Vec2 kBallAt{644, 280};

double aimMove() {
    BallFlight flight;
    for (const WallDef& w : basketball::kWalls) flight.addWall(w);
    auto ball = eng::Node::create();
    ball->setPosition(kBallAt);
    flight.setBallSprite(ball);
    std::vector<std::shared_ptr<eng::Node>> dots;
    for (int i = 0; i < basketball::kDots; ++i) dots.push_back(eng::Node::create());
    flight.setDots(dots);
    flight.step(1.f / 60.f); // lastStep of a frame, as while playing
    flight.aimBegin(kBallAt);

    int turn = 0;
    const double batch = bench::medianMs(
        [&] {
            for (int i = 0; i < kMovesPerRun; ++i, ++turn) {
                // The finger wanders about the scoring aim, a pixel at a time.
                const float dx = 90.f + float(turn % 21), dy = -130.f + float((turn / 21) % 21);
                flight.aimMove(kBallAt + eng::Vec2(dx, dy));
            }
        },
        kRepetitions);
    return batch / kMovesPerRun;
}

const bench::Registrar aimFigure("aim.move.ms", aimMove, 40);

} // namespace
