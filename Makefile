# A thin front on the CMake presets. Every target first installs the Debian packages that it lacks.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

build_preset = cmake --preset $(1) && cmake --build --preset $(1) -- -l $$(($(JOBS) * 2)) $(2)

.PHONY: build run test bench sanitize sanitize-threads sanitize-threads-instruments fuzz format clean

build:
	@tools/install-packages build test
	$(call build_preset,dev)

run:
	@tools/install-packages build
	cmake --preset release && cmake --build --preset release
	build/release/bin/corvane

test: build
	ctest --preset dev -j $(JOBS)

bench:
	@tools/install-packages build test
	cmake --preset bench && cmake --build --preset bench --target run_benchmarks

sanitize:
	@tools/install-packages build test sanitize
	$(call build_preset,sanitize)
	ctest --preset sanitize -j $(JOBS)

sanitize-threads:
	@tools/install-packages build test sanitize
	$(call build_preset,sanitize-threads)
	ctest --preset sanitize-threads -j $(JOBS)

# The programs whose drivers, links and screens run threads of their own: instruments, receivers, robotic work and the
# whole working days. What CI runs under the thread sanitizer, in the time it has.
THREADED_TESTS = instruments_tests rtk_tests robotic_tests scenarios_tests
sanitize-threads-instruments:
	@tools/install-packages build test sanitize
	$(call build_preset,sanitize-threads,$(THREADED_TESTS))
	ctest --preset sanitize-threads -j $(JOBS) -L '^(instruments|rtk|robotic|scenarios)$$'

fuzz:
	@tools/install-packages build test sanitize
	cmake --preset fuzz -DCORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) && cmake --build --preset fuzz --target run_fuzzers

format:
	@tools/install-packages test
	tools/format

clean:
	rm -rf build
