// The browser's Recast/Detour: the calls of nav_backend_web.cpp, made on the prebuilt @recast-navigation/wasm
// module (its own WebAssembly instance with its own memory, loaded before main by nav_recast_pre.js).
//
// Each call copies its inputs from our memory into the module's and its outputs back; nothing of ours is kept over
// there but the meshes themselves, each with its query, filter and the few result buffers the queries reuse (so a
// walking agent allocates nothing on either side). Floats cross as JavaScript numbers, which hold every float
// exactly, so a query answers bit for bit what it would answer in the module's own C++.
//
// Linked with --js-library (cmake/web/Navigation.cmake).
mergeInto(LibraryManager.library, {
  $checkpointNav: {
    meshes: [null],  // handle 0 is "none"
    R: function () {
      var R = Module['recastNavigation'];
      if (!R) abort('navigation: the Recast/Detour module is not loaded (nav_recast_pre.js runs before main)');
      return R;
    },
    vec: function (ptr) {
      return HEAPF32.subarray(ptr >> 2, (ptr >> 2) + 3);
    },
    putVec: function (ptr, v) {
      HEAPF32[ptr >> 2] = v.get_x();
      HEAPF32[(ptr >> 2) + 1] = v.get_y();
      HEAPF32[(ptr >> 2) + 2] = v.get_z();
    },
    // A result array of the module into our memory: `count` elements of `heap` (the module's) from its pointer.
    copyOut: function (dst, ourHeap, array, count, theirHeap) {
      var from = array.getDataPointer() / theirHeap.BYTES_PER_ELEMENT;
      ourHeap.set(theirHeap.subarray(from, from + count), dst / ourHeap.BYTES_PER_ELEMENT);
    },
    // Our polygon list into one of the module's arrays.
    copyPolys: function (array, ptr, count) {
      array.copy(HEAPU32.subarray(ptr >> 2, (ptr >> 2) + count), count);
    },
    // Detour's dtRaycastHit keeps a pointer to the caller's path buffer, which the bindings cannot set: it is
    // written into the struct (Detour's layout: t, hitNormal[3], hitEdgeIndex, path, pathCount, maxPath, pathCost)
    // and read back through the bindings to be sure the layout is the one assumed.
    raycastHit: function (R, mesh) {
      if (mesh.hit) return mesh.hit;
      var hit = new R.dtRaycastHit();
      var base = R.getPointer(hit) >> 2;
      mesh.hitPath = R._malloc(4 * 256);
      R.HEAPU32[base + 5] = mesh.hitPath;
      R.HEAP32[base + 7] = 256;
      if (hit.get_maxPath() !== 256) abort('navigation: dtRaycastHit is not laid out as Detour 1.5 lays it out');
      mesh.hit = hit;
      return hit;
    },
  },

  // Loads a Detour tile (dtCreateNavMeshData's bytes); returns a handle, or 0 when Detour refuses it (-1: out of
  // memory for the query).
  checkpoint_nav_load__deps: ['$checkpointNav'],
  checkpoint_nav_load: function (data, size, queryNodes, includeFlags) {
    var N = checkpointNav, R = N.R();
    var bytes = new R.UnsignedCharArray();
    bytes.copy(HEAPU8.subarray(data, data + size), size);
    var navMesh = new R.NavMesh();
    if (!navMesh.initSolo(bytes)) {
      R.destroy(bytes);
      navMesh.destroy();
      return 0;
    }
    // initSolo hands the bytes to Detour (DT_TILE_FREE_DATA), which frees them with the mesh: the wrapper goes,
    // marked as a mere view so that it leaves them.
    bytes.set_isView(true);
    R.destroy(bytes);
    var query = new R.NavMeshQuery();
    if (query.init(navMesh, queryNodes) & 0x80000000) {
      query.destroy();
      navMesh.destroy();
      return -1;
    }
    var filter = new R.dtQueryFilter();
    filter.setIncludeFlags(includeFlags);
    var m = {
      navMesh: navMesh, query: query, filter: filter,
      // findPath's and moveAlongSurface's results (the bindings size them), findStraightPath's input and its
      // outputs (Detour writes into them as they are: sized by sizeStraightPath).
      polys: new R.UnsignedIntArray(), visited: new R.UnsignedIntArray(), pathIn: new R.UnsignedIntArray(),
      corners: new R.FloatArray(), cornerFlags: new R.UnsignedCharArray(), cornerRefs: new R.UnsignedIntArray(),
      cornerCapacity: 0,
      point: new R.Vec3(), polyRef: new R.UnsignedIntRef(), floatRef: new R.FloatRef(), intRef: new R.IntRef(),
      boolRef: new R.BoolRef(),
    };
    N.meshes.push(m);
    return N.meshes.length - 1;
  },

  checkpoint_nav_free__deps: ['$checkpointNav'],
  checkpoint_nav_free: function (handle) {
    var N = checkpointNav, R = N.R(), m = N.meshes[handle];
    if (!m) return;
    [m.polys, m.visited, m.pathIn, m.corners, m.cornerFlags, m.cornerRefs, m.point, m.polyRef, m.floatRef, m.intRef,
     m.boolRef, m.filter].forEach(function (o) { R.destroy(o); });
    if (m.hit) {
      R._free(m.hitPath);
      R.destroy(m.hit);
    }
    m.query.destroy();
    m.navMesh.destroy();
    N.meshes[handle] = null;
    while (N.meshes.length > 1 && !N.meshes[N.meshes.length - 1]) N.meshes.pop();
  },

  checkpoint_nav_is_valid_poly__deps: ['$checkpointNav'],
  checkpoint_nav_is_valid_poly: function (handle, ref) {
    return checkpointNav.meshes[handle].navMesh.isValidPolyRef(ref >>> 0) ? 1 : 0;
  },

  checkpoint_nav_find_nearest_poly__deps: ['$checkpointNav'],
  checkpoint_nav_find_nearest_poly: function (handle, center, extents, refOut, pointOut) {
    var N = checkpointNav, m = N.meshes[handle];
    m.polyRef.set_value(0);
    var status = m.query.findNearestPoly(N.vec(center), N.vec(extents), m.filter, m.polyRef, m.point, m.boolRef);
    // As Detour does, the point is written only when a polygon was found.
    if (m.polyRef.get_value()) N.putVec(pointOut, m.point);
    HEAPU32[refOut >> 2] = m.polyRef.get_value();
    return status;
  },

  checkpoint_nav_find_path__deps: ['$checkpointNav'],
  checkpoint_nav_find_path: function (handle, startRef, endRef, start, end, pathOut, countOut, maxPath) {
    var N = checkpointNav, R = N.R(), m = N.meshes[handle];
    var status = m.query.findPath(startRef >>> 0, endRef >>> 0, N.vec(start), N.vec(end), m.filter, m.polys, maxPath);
    var count = Math.min(m.polys.get_size(), maxPath);
    N.copyOut(pathOut, HEAPU32, m.polys, count, R.HEAPU32);
    HEAP32[countOut >> 2] = count;
    return status;
  },

  checkpoint_nav_closest_point_on_poly__deps: ['$checkpointNav'],
  checkpoint_nav_closest_point_on_poly: function (handle, ref, point, closestOut) {
    var N = checkpointNav, m = N.meshes[handle];
    var status = m.query.closestPointOnPoly(ref >>> 0, N.vec(point), m.point, m.boolRef);
    if (!(status & 0x80000000)) N.putVec(closestOut, m.point);  // Detour leaves it on failure
    return status;
  },

  checkpoint_nav_find_straight_path__deps: ['$checkpointNav'],
  checkpoint_nav_find_straight_path: function (handle, start, end, path, pathCount, cornersOut, flagsOut, countOut,
                                               maxCorners) {
    var N = checkpointNav, R = N.R(), m = N.meshes[handle];
    N.copyPolys(m.pathIn, path, pathCount);
    if (m.cornerCapacity < maxCorners) {
      m.corners.resize(maxCorners * 3);
      m.cornerFlags.resize(maxCorners);
      m.cornerRefs.resize(maxCorners);
      m.cornerCapacity = maxCorners;
    }
    m.intRef.set_value(0);
    var status = m.query.findStraightPath(N.vec(start), N.vec(end), m.pathIn, m.corners, m.cornerFlags, m.cornerRefs,
                                          m.intRef, maxCorners, 0);
    var count = Math.min(m.intRef.get_value(), maxCorners);
    N.copyOut(cornersOut, HEAPF32, m.corners, count * 3, R.HEAPF32);
    if (flagsOut) N.copyOut(flagsOut, HEAPU8, m.cornerFlags, count, R.HEAPU8);
    HEAP32[countOut >> 2] = count;
    return status;
  },

  checkpoint_nav_move_along_surface__deps: ['$checkpointNav'],
  checkpoint_nav_move_along_surface: function (handle, startRef, start, target, resultOut, visitedOut, countOut,
                                               maxVisited) {
    var N = checkpointNav, R = N.R(), m = N.meshes[handle];
    var status = m.query.moveAlongSurface(startRef >>> 0, N.vec(start), N.vec(target), m.filter, m.point, m.visited,
                                          maxVisited);
    var count = Math.min(m.visited.get_size(), maxVisited);
    if (!(status & 0x80000000)) N.putVec(resultOut, m.point);  // Detour leaves it on failure
    N.copyOut(visitedOut, HEAPU32, m.visited, count, R.HEAPU32);
    HEAP32[countOut >> 2] = count;
    return status;
  },

  checkpoint_nav_get_poly_height__deps: ['$checkpointNav'],
  checkpoint_nav_get_poly_height: function (handle, ref, point, heightOut) {
    var N = checkpointNav, m = N.meshes[handle];
    m.floatRef.set_value(HEAPF32[heightOut >> 2]);
    var status = m.query.getPolyHeight(ref >>> 0, N.vec(point), m.floatRef);
    HEAPF32[heightOut >> 2] = m.floatRef.get_value();
    return status;
  },

  checkpoint_nav_raycast__deps: ['$checkpointNav'],
  checkpoint_nav_raycast: function (handle, startRef, start, end, tOut, normalOut, pathOut, countOut, maxPath) {
    var N = checkpointNav, R = N.R(), m = N.meshes[handle];
    var hit = N.raycastHit(R, m);
    var base = R.getPointer(hit) >> 2;
    R.HEAP32[base + 7] = Math.min(maxPath, 256);
    var status = m.query.raycast(startRef >>> 0, N.vec(start), N.vec(end), m.filter, 0, hit, 0);
    HEAPF32[tOut >> 2] = hit.get_t();
    for (var i = 0; i < 3; ++i) HEAPF32[(normalOut >> 2) + i] = hit.get_hitNormal(i);
    var count = hit.get_pathCount();
    HEAPU32.set(R.HEAPU32.subarray(m.hitPath >> 2, (m.hitPath >> 2) + count), pathOut >> 2);
    HEAP32[countOut >> 2] = count;
    return status;
  },

  // Recast's pipeline on a job laid out by nav_backend_web.cpp (see buildWithRecast there for the layout), the
  // same stages in the same order as nav_backend_native.cpp. Leaves the tile for checkpoint_nav_take_tile and
  // returns its size; 0 with the failure in `failure` (kind, polygons, vertices) and the stage's name, a newline
  // and Recast's last error line copied to `stageOut` (at most 255 bytes).
  checkpoint_nav_build__deps: ['$checkpointNav'],
  checkpoint_nav_build: function (cfg, verts, nverts, tris, areas, ntris, cuts, ncuts, failure, stageOut) {
    var N = checkpointNav, R = N.R();
    var f = HEAPF32.subarray(cfg >> 2, (cfg >> 2) + 32), n = HEAP32.subarray(cfg >> 2, (cfg >> 2) + 32);
    // cfg: 0 cs, 1 ch, 2 slope, 3 walkableHeight, 4 walkableClimb, 5 walkableRadius, 6 maxEdgeLen, 7 maxError,
    // 8 minRegion, 9 mergeRegion, 10 maxVertsPerPoly, 11 detailSampleDist, 12 detailSampleMaxError, 13 width,
    // 14 height, 15-17 bmin, 18-20 bmax, 21 agentHeight, 22 agentRadius, 23 agentClimb.
    var cs = f[0], ch = f[1];
    var bmin = [f[15], f[16], f[17]], bmax = [f[18], f[19], f[20]];
    // Recast's log, for the stage that fails: its last error line, as the native build keeps it.
    var lastError = '';
    var log = new R.RecastBuildContextJsImpl();
    log.resetLog = log.resetTimers = log.startTimer = log.stopTimer = function () {};
    log.getAccumulatedTime = function () { return -1; };
    log.log = function (category, msg, len) {
      if (category === 3) lastError = R.UTF8ToString(msg, len);  // RC_LOG_ERROR
    };
    var ctx = new R.RecastBuildContext(log);
    var rc = new R.Recast();
    var owned = [];
    var array = function (Type, heap, ptr, count) {
      var a = new Type();
      a.copy(heap.subarray(ptr / heap.BYTES_PER_ELEMENT, ptr / heap.BYTES_PER_ELEMENT + count), count);
      owned.push(a);
      return a;
    };
    var stage = function (name) {
      stringToUTF8(name + (lastError ? '\n' + lastError : ''), stageOut, 256);
      HEAP32[failure >> 2] = 0;
      return 0;
    };
    var solid = rc.allocHeightfield(), chf = null, cset = null, pmesh = null, dmesh = null;
    var result = (function () {
      if (!rc.createHeightfield(ctx, solid, n[13], n[14], bmin, bmax, cs, ch))
        return stage('allocating the heightfield');
      var v = array(R.FloatArray, HEAPF32, verts, nverts * 3);
      var t = array(R.IntArray, HEAP32, tris, ntris * 3);
      var a = array(R.UnsignedCharArray, HEAPU8, areas, ntris);
      if (!rc.rasterizeTriangles(ctx, v, nverts, t, a, ntris, solid, n[4])) return stage('rasterising the floor');
      rc.filterLowHangingWalkableObstacles(ctx, n[4], solid);
      rc.filterLedgeSpans(ctx, n[3], n[4], solid);
      rc.filterWalkableLowHeightSpans(ctx, n[3], solid);
      chf = rc.allocCompactHeightfield();
      if (!rc.buildCompactHeightfield(ctx, n[3], n[4], solid, chf)) return stage('compacting the heightfield');
      rc.freeHeightfield(solid);
      solid = null;
      for (var i = 0; i < ncuts; ++i) {
        var c = (cuts >> 2) + i * 14;
        var footprint = array(R.FloatArray, HEAPF32, c * 4, 12);
        rc.markConvexPolyArea(ctx, footprint, 4, HEAPF32[c + 12], HEAPF32[c + 13], 0, chf);
      }
      if (!rc.erodeWalkableArea(ctx, n[5], chf)) return stage('eroding by the radius');
      if (!rc.buildDistanceField(ctx, chf)) return stage('building the distance field');
      if (!rc.buildRegions(ctx, chf, 0, n[8], n[9])) return stage('building regions');
      cset = rc.allocContourSet();
      // Recast's default: walls tessellated (RC_CONTOUR_TESS_WALL_EDGES).
      if (!rc.buildContours(ctx, chf, f[7], n[6], cset, 1)) return stage('tracing contours');
      pmesh = rc.allocPolyMesh();
      if (!rc.buildPolyMesh(ctx, cset, n[10], pmesh)) return stage('building polygons');
      var npolys = pmesh.get_npolys();
      if (npolys === 0) {
        HEAP32[failure >> 2] = 1;
        return 0;
      }
      dmesh = rc.allocPolyMeshDetail();
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, f[11], f[12], dmesh)) return stage('building the height detail');
      for (var p = 0; p < npolys; ++p) pmesh.set_flags(p, pmesh.get_areas(p) === 63 ? 1 : 0);
      // Lowered by a cell, as the native build does (nav_backend_native.cpp says why).
      var ndv = dmesh.get_nverts();
      for (var k = 0; k < ndv; ++k) dmesh.set_verts(k * 3 + 1, Math.fround(dmesh.get_verts(k * 3 + 1) - ch));
      var params = new R.dtNavMeshCreateParams();
      owned.push(params);
      var builder = new R.DetourNavMeshBuilder();
      owned.push(builder);
      builder.setPolyMeshCreateParams(params, pmesh);
      builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(f[21]);
      params.set_walkableRadius(f[22]);
      params.set_walkableClimb(f[23]);
      for (var j = 0; j < 3; ++j) {
        params.set_bmin(j, pmesh.get_bmin(j));
        params.set_bmax(j, pmesh.get_bmax(j));
      }
      params.set_bmin(1, Math.fround(pmesh.get_bmin(1) - ch));
      params.set_bmax(1, Math.fround(pmesh.get_bmax(1) - ch));
      params.set_cs(cs);
      params.set_ch(ch);
      params.set_buildBvTree(true);
      var created = builder.createNavMeshData(params);
      if (!created.get_success()) {
        HEAP32[failure >> 2] = 2;
        HEAP32[(failure >> 2) + 1] = npolys;
        HEAP32[(failure >> 2) + 2] = pmesh.get_nverts();
        return 0;
      }
      var tile = created.get_navMeshData();
      var size = tile.get_size();
      N.tile = R.HEAPU8.slice(tile.getDataPointer(), tile.getDataPointer() + size);
      tile.free();
      return size;
    })();
    if (solid) rc.freeHeightfield(solid);
    if (chf) rc.freeCompactHeightfield(chf);
    if (cset) rc.freeContourSet(cset);
    if (pmesh) rc.freePolyMesh(pmesh);
    if (dmesh) rc.freePolyMeshDetail(dmesh);
    owned.forEach(function (o) { if (o.free) o.free(); R.destroy(o); });
    R.destroy(rc);
    R.destroy(ctx);
    R.destroy(log);
    return result;
  },

  checkpoint_nav_take_tile__deps: ['$checkpointNav'],
  checkpoint_nav_take_tile: function (dst) {
    HEAPU8.set(checkpointNav.tile, dst);
    checkpointNav.tile = null;
  },
});
