# A thin front on the CMake presets. Every target first installs the Debian packages that it lacks.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

build_preset = cmake --preset $(1) && cmake --build --preset $(1) -- -l $$(($(JOBS) * 2)) $(2)

.PHONY: build run test bench sanitize sanitize-threads fuzz format clean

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

fuzz:
	@tools/install-packages build test sanitize
	cmake --preset fuzz -DCORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) && cmake --build --preset fuzz --target run_fuzzers

format:
	@tools/install-packages test
	tools/format

clean:
	rm -rf build
