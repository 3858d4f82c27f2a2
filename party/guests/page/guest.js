// The guest's page: joins the host's game over a WebSocket of the same
// address, keeps the guest's token in this browser's storage so that a
// phone that slept comes back as the same guest, and shows what the game
// sends. Every text from the game is set with textContent, never as markup.
"use strict";

(() => {
  const VERSION = 1;
  const storageKey = "porukano:" + location.pathname;
  const socketUrl = location.href.split("#")[0].split("?")[0].replace(/^http/, "ws") + "ws";
  const $ = (id) => document.getElementById(id);

  let socket = null;
  let retryMs = 1000;
  let retryTimer = 0;
  let ended = false;
  let titles = ["いつ", "どこで", "だれが", "何をした"];
  let chosenRow = 0;
  let phase = "join";
  let game = -1;
  let stops = [];

  function loadIdentity() {
    try {
      return JSON.parse(localStorage.getItem(storageKey)) || {};
    } catch (e) {
      return {};
    }
  }
  function saveIdentity(identity) {
    try {
      localStorage.setItem(storageKey, JSON.stringify(identity));
    } catch (e) {
      // Without storage the guest simply joins again after a reload.
    }
  }
  let identity = loadIdentity();

  function status(text) {
    $("status").textContent = text || "";
  }

  function show(screen) {
    phase = screen;
    for (const id of ["join", "lobby", "spinning", "finished"])
      $(id).hidden = id !== screen;
  }

  function send(message) {
    if (!socket || socket.readyState !== WebSocket.OPEN)
      return false;
    message.v = VERSION;
    socket.send(JSON.stringify(message));
    return true;
  }

  function connect() {
    clearTimeout(retryTimer);
    if (ended || (socket && socket.readyState <= WebSocket.OPEN))
      return;
    socket = new WebSocket(socketUrl);
    socket.addEventListener("open", () => {
      retryMs = 1000;
      status("");
      const hello = { type: "hello", name: identity.name };
      if (identity.token)
        hello.token = identity.token;
      send(hello);
    });
    socket.addEventListener("message", (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      if (message && message.v === VERSION && typeof message.type === "string")
        receive(message);
    });
    socket.addEventListener("close", () => {
      socket = null;
      if (ended)
        return;
      status("接続が切れました。つなぎ直しています…");
      retryTimer = setTimeout(connect, retryMs);
      retryMs = Math.min(retryMs * 2, 5000);
    });
  }

  function receive(message) {
    switch (message.type) {
    case "welcome":
      identity.token = message.token;
      saveIdentity(identity);
      $("me").textContent = message.name + " さん";
      setTitles(message.titles);
      setWords(message.words);
      show(message.phase === "spinning" ? "spinning" : "lobby");
      break;
    case "rows":
      setTitles(message.titles);
      break;
    case "words":
      setWords(message.words);
      break;
    case "spinning":
      setReels(["", "", "", ""], [false, false, false, false]);
      show("spinning");
      break;
    case "spin":
      setReels(message.items, message.frozen);
      if (phase !== "spinning")
        show("spinning");
      break;
    case "stops":
      setStops(message.rows);
      break;
    case "finished":
      setSentence(message);
      show("finished");
      break;
    case "starred":
      $("star").setAttribute("aria-pressed", "true");
      $("star").textContent = "★ 星を付けました";
      break;
    case "refused":
      status(message.reason);
      break;
    case "bye":
      ended = true;
      status(message.reason);
      if (socket)
        socket.close();
      break;
    }
  }

  function texts(value, count) {
    const list = Array.isArray(value) ? value : [];
    const out = [];
    for (let i = 0; i < count; ++i)
      out.push(typeof list[i] === "string" ? list[i] : "");
    return out;
  }

  function setTitles(value) {
    titles = texts(value, 4).map((t, i) => t || ["いつ", "どこで", "だれが", "何をした"][i]);
    const rows = $("rows");
    rows.replaceChildren();
    titles.forEach((title, row) => {
      const button = document.createElement("button");
      button.type = "button";
      button.setAttribute("role", "radio");
      button.setAttribute("aria-checked", String(row === chosenRow));
      button.textContent = title;
      button.addEventListener("click", () => {
        chosenRow = row;
        setTitles(titles);
        $("word").focus();
      });
      rows.append(button);
    });
    $("word-label").textContent = "「" + titles[chosenRow] + "」のことば（100 文字まで）";
  }

  function setWords(value) {
    const list = $("words");
    list.replaceChildren();
    const words = Array.isArray(value) ? value : [];
    for (const word of words) {
      if (!word || typeof word.text !== "string")
        continue;
      const item = document.createElement("li");
      const row = document.createElement("span");
      row.className = "row";
      row.textContent = titles[word.row] || "";
      const text = document.createElement("span");
      text.className = "text";
      text.textContent = word.text;
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "削除";
      remove.setAttribute("aria-label", word.text + " を削除");
      remove.addEventListener("click", () => send({ type: "delete", id: word.id }));
      item.append(row, text, remove);
      list.append(item);
    }
    $("count").textContent = "（" + words.length + " 個）";
  }

  function setReels(items, frozen) {
    const list = $("reels");
    const shown = texts(items, 4);
    const still = Array.isArray(frozen) ? frozen : [];
    list.replaceChildren();
    shown.forEach((text, row) => {
      const item = document.createElement("li");
      if (still[row] === true)
        item.className = "frozen";
      const title = document.createElement("span");
      title.className = "title";
      title.textContent = titles[row];
      const value = document.createElement("span");
      value.className = "item";
      value.textContent = text;
      item.append(title, value);
      list.append(item);
    });
  }

  function setStops(rows) {
    stops = (Array.isArray(rows) ? rows : []).filter((r) => Number.isInteger(r) && r >= 0 && r < 4);
    const box = $("stops");
    box.replaceChildren();
    for (const row of stops) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = "「" + titles[row] + "」を止める";
      button.addEventListener("click", () => {
        if (send({ type: "stop", row: row }))
          button.disabled = true;
      });
      box.append(button);
    }
  }

  function setSentence(message) {
    game = Number.isInteger(message.game) ? message.game : -1;
    const list = $("sentence");
    list.replaceChildren();
    const parts = Array.isArray(message.parts) ? message.parts : [];
    for (const part of parts.slice(0, 4)) {
      const item = document.createElement("li");
      const title = document.createElement("span");
      title.className = "title";
      title.textContent = part && typeof part.title === "string" ? part.title : "";
      const text = document.createElement("span");
      text.className = "item";
      text.textContent = part && typeof part.text === "string" ? part.text : "";
      item.append(title, text);
      if (part && typeof part.writer === "string" && part.writer) {
        const writer = document.createElement("span");
        writer.className = "writer";
        writer.textContent = "書いた人: " + part.writer;
        item.append(writer);
      }
      list.append(item);
    }
    $("star").setAttribute("aria-pressed", "false");
    $("star").textContent = "☆ 星を付ける";
  }

  $("join-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const name = $("name").value.trim();
    if (!name) {
      status("ニックネームを入力してください。");
      return;
    }
    identity.name = name;
    saveIdentity(identity);
    ended = false;
    if (!send({ type: "hello", name: name }))
      connect();
  });

  $("word-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const text = $("word").value;
    if (!text.trim())
      return;
    if (send({ type: "add", row: chosenRow, text: text })) {
      $("word").value = "";
      status("");
    } else {
      status("いまはつながっていません。少し待ってからもう一度。");
    }
  });

  $("star").addEventListener("click", () => send({ type: "star", game: game }));
  $("back").addEventListener("click", () => show("lobby"));

  // A phone that wakes up or finds its network again tries at once.
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden && identity.name)
      connect();
  });
  // A phone that knows it lost its network lets the socket go at once, so
  // that the game shows it away and the page tries again when it is back.
  window.addEventListener("offline", () => {
    if (socket)
      socket.close();
  });
  window.addEventListener("online", () => {
    if (identity.name)
      connect();
  });

  setTitles(titles);
  show("join");
  if (identity.name) {
    $("name").value = identity.name;
    connect();
  }
})();
