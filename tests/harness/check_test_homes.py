#!/usr/bin/env python3
"""Every registered test runs with a private home: HOME, the XDG folders and TMPDIR inside the build
tree's test-home, so that no test reads or writes the player's files or leaves anything outside the build.
Usage: check_test_homes.py CTEST BUILD_DIR"""
import json
import os
import subprocess
import sys

NEEDED = ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR")


def environment(test):
    """The variables a test is given: its ENVIRONMENT property and any env(1) launcher's assignments."""
    env = {}
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            for entry in prop["value"]:
                name, _, value = entry.partition("=")
                env[name] = value
    command = test.get("command", [])
    if command and os.path.basename(command[0]) == "env":
        for arg in command[1:]:
            if "=" not in arg:
                break
            name, _, value = arg.partition("=")
            env[name] = value
    return env


def faults(tests, homes):
    out = []
    for test in tests:
        env = environment(test)
        for name in NEEDED:
            value = env.get(name)
            if value is None:
                out.append(f"{test['name']}: {name} is not set")
            elif not os.path.abspath(value).startswith(homes + os.sep):
                out.append(f"{test['name']}: {name}={value} is outside {homes}")
    return out


def main():
    ctest, build = sys.argv[1], os.path.abspath(sys.argv[2])
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    found = faults(tests, os.path.join(build, "test-home"))
    for line in found[:20]:
        print(line)
    if found:
        print(f"check_test_homes: {len(found)} missing or misplaced variables")
        return 1
    print(f"check_test_homes: {len(tests)} tests, each with a private home")
    return 0


if __name__ == "__main__":
    sys.exit(main())
