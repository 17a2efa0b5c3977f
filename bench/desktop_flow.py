#!/usr/bin/env python3
"""Writes the input script for bench/desktop_memory.sh, checked step by step on velmora-sim.

    desktop_flow.py SIM SEED PAIRS ROUNDTRIPS [frames] > script.txt

The script goes title -> level select -> page 11 -> level 44 (closing the help popup the first
board opens), takes PAIRS matching pairs there, then makes ROUNDTRIPS trips board -> level select
-> title -> level select -> level 44. A seeded velmora-sim deals what the desktop game deals with
the same seed, so the pairs are found on the simulator and the same taps take them on the desktop.
"memory" lines stand where the figures are read: on the title, after level 44, after the trips.
With "frames", "frames" lines stand just before the first pair and just after the last one.
"""
import json
import subprocess
import sys

PLAY = "tap 640 474"       # the title's play button
NEXT_PAGE = "tap 1157 394"  # the level select's next-page button
LEVEL_44 = "tap 848 537"    # the fourth button of page 11
CLOSE_HELP = "tap 640 635"  # the help popup's close button
MENU = "tap 1120 41"        # the board's menu button: to the level select
HOME = "tap 1185 54"        # the level select's home button: to the title


class Sim:
    def __init__(self, program, seed):
        self.process = subprocess.Popen([program, "--seed", seed], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.lines = []
        self.send("launch", record=False)

    def send(self, line, record=True):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer.startswith("error"):
            sys.exit("desktop_flow: velmora-sim refused %r: %s" % (line, answer))
        if record:
            self.lines.append(line)
        return answer

    def run(self, *lines):
        for line in lines:
            self.send(line)

    def state(self):
        return json.loads(self.send("state", record=False))

    def expect(self, scene, popups=()):
        state = self.state()
        if state["scene"] != scene or list(state["popups"]) != list(popups):
            sys.exit("desktop_flow: expected %s %s, the simulator shows %s %s"
                     % (scene, list(popups), state["scene"], state["popups"]))
        return state


def cell(card):
    return (card["layer"], card["row"], card["column"])


def take_pairs(sim, pairs):
    state = sim.expect("PlayAreaScene")
    taken = 0
    tried = set()
    while taken < pairs:
        free = [c for c in state["board"]["cards"] if c["inGrid"] and c["opacity"] == 255]
        by_class = {}
        for card in free:
            by_class.setdefault(card["tag"], []).append(card)
        choice = next(((group[0], group[1]) for _, group in sorted(by_class.items())
                       if len(group) > 1 and (cell(group[0]), cell(group[1])) not in tried), None)
        if choice is None:
            sys.exit("desktop_flow: no free pair left after %d" % taken)
        tried.add((cell(choice[0]), cell(choice[1])))
        before = state["board"]["cardsLeft"]
        for card in choice:
            x, y, w, h = card["box"]
            sim.run("tap %d %d" % (x + w / 2, y + h / 2), "wait 0.4")
        sim.run("wait 1.2")
        state = sim.state()
        if state["board"]["cardsLeft"] == before - 2:
            taken += 1


def main():
    program, seed, pairs, trips = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    frames = sys.argv[5:] == ["frames"]
    sim = Sim(program, seed)
    sim.run("wait 2")
    sim.expect("MainScreen")
    sim.lines.append("memory")
    sim.run(PLAY, "wait 2")
    sim.expect("LevelScreen")
    for _ in range(10):
        sim.run(NEXT_PAGE, "wait 0.7")
    sim.run(LEVEL_44, "wait 2.5")
    sim.expect("PlayAreaScene", ["HintPopup"])
    sim.run(CLOSE_HELP, "wait 1")
    if frames:
        sim.lines.append("frames")
    take_pairs(sim, pairs)
    if frames:
        sim.lines.append("frames")
    sim.run("wait 3")
    sim.lines.append("memory")
    for _ in range(trips):
        sim.run(MENU, "wait 1.5")
        sim.expect("LevelScreen")
        sim.run(HOME, "wait 1.5")
        sim.expect("MainScreen")
        sim.run(PLAY, "wait 2")
        sim.expect("LevelScreen")
        sim.run(LEVEL_44, "wait 1.5")
        sim.expect("PlayAreaScene")
    if trips:
        sim.run("wait 3")
        sim.lines.append("memory")
    sim.lines.append("quit")
    sim.send("quit", record=False)
    print("\n".join(sim.lines))


if __name__ == "__main__":
    main()
